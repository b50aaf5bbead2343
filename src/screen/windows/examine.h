// The Examine command: a variable's state, or the value of an expression,
// shown on the prompt line without changing the model.
//
//   "/" E        examine_menu: "/ Examine options"
//     V          examine_variable: "Variable:" and a name; the line then reads,
//                for example, "Input value: 2" (the value in full precision,
//                in the calculation unit) or "Undefined value"
//     E          examine_expression: "Expression:" offering the expression
//                examined last (kept for the whole run); the line then reads
//                "Value: " and the value
//     C          examine_copy: the current field's text becomes the kept
//                expression, which is then examined as E does
//
// The answer stays on the line until the next key, which is then carried out
// as a command. Refusals ("Variable does not exist", the evaluator's
// messages) show as errors. F2 at the prompt cancels with a beep.
#pragma once

void examine_menu();
void examine_variable();
void examine_expression();
void examine_copy();
