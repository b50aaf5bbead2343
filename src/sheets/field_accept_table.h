// Joins the field accept operations to the sheet classes (once, at start).
#pragma once

void install_field_accepts();
