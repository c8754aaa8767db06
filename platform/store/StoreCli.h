#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace apex {

// The tester's "store" command.
// args: everything after the word "store": list | get KEY | set KEY VALUE [--text], plus optional
// --store PATH anywhere. A whole-number VALUE (optional leading '-', digits only, fits int) is
// written as an integer, anything else as text; --text forces text. "--" ends the options, so
// a text starting with "--" can still be set.
// list prints "KEY=VALUE" lines sorted by key. get prints the value and a newline; a missing key
// is reported on err with exit 1. Usage errors: exit 2. Store open or write errors: exit 1.
int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace apex
