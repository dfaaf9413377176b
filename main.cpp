// greet: writes the greeting line to standard output and returns.

#include "platform/entry.hpp"
#include "platform/print.hpp"
#include "platform/stream.hpp"

#include <string_view>

namespace {

// The program's only data. A counted text: what goes out is its 13 bytes,
// never a terminating zero.
constexpr std::string_view greeting = "Hello, World!";

}  // namespace

void main()
{
    // One operand, the greeting as text. println adds the line feed and hands
    // the 14 bytes to the stream in one write. Its byte count and error are
    // disregarded: the run ends the same whether the write succeeded or not.
    static_cast<void>(platform::println(platform::standard_output, greeting));
}
