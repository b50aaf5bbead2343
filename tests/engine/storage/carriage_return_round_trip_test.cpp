// A carriage return inside a value line of a hand-made model file (not
// followed by a line feed, so not a line end) once loaded into a field,
// where the writer then wrote it as a blank; a unit name "m\r" saved as
// "m " came back as "m", so the saved model did not save again to the same
// bytes. The reader now reads such a byte as the blank the writer writes.
#include <string>

#include "engine/storage/storage_fixture.h"

namespace {

class CarriageReturnInAValue : public StorageTest {};

TEST_F(CarriageReturnInAValue, SavesAndLoadsBackToTheSameBytes) {
    struct Case {
        const char* why;
        std::string file;
    } cases[] = {
        {"unit name ending the file", "QV!2\r\n=v\r\n#1\r\n:n\r\nh\r\n:u\r\nm\r#3\r"},
        {"calculation unit", "QV!2\r\n=v\r\n#1\r\n:n\r\nh\r\n:u\r\nm\r\r\n:c\r\nheight\r\n"},
        {"comment", "QV!2\r\n=v\r\n#1\r\n:n\r\nh\r\n:c\r\nfirst\rsecond\r\r\n"},
        {"unit row", "QV!2\r\n=u\r\n#1\r\n:f\r\nm\r\r\n:t\r\ncm\r\n:m\r\n100\r\n"},
        {"rule", "QV!2\r\n=r\r\n#1\r\n:r\r\ny = 2*x\r\"note\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fresh_program();
        {
            std::ofstream out("IN.QV", std::ios::binary);
            out << c.file;
        }
        ASSERT_EQ(load("IN.QV"), LOAD_COMPLETE);
        ASSERT_EQ(save("A.QV"), 1);
        const std::string first = file_bytes("A.QV");
        for (size_t i = 0; i < first.size(); ++i) {
            if (first[i] == '\r') {
                EXPECT_EQ(first[i + 1], '\n') << "a carriage return inside a line at " << i;
            }
        }

        fresh_program();
        ASSERT_EQ(load("A.QV"), LOAD_COMPLETE);
        ASSERT_EQ(save("B.QV"), 1);
        EXPECT_EQ(file_bytes("B.QV"), first);
    }
}

}  // namespace
