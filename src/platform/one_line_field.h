#pragma once
// A field of one line in a line-oriented file (a name, a comment, a path) must
// not end its line: a line end inside it would make the rest of the field a
// line of its own, which the reader takes for the next record. Every writer of
// such a field passes it through OneLineField.
#include <string>
#include <string_view>

namespace platform {

// The field as a line of the file can hold it: each line end in it becomes one
// blank, and so does each NUL (which a C string or another program takes for the
// field's end) and each character of separators (where the format's reader cuts
// the field). Text holding none of these is returned as it is.
std::string OneLineField(std::string_view text, std::string_view separators = {});

} // namespace platform
