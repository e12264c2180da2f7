// zk-wire: frames of the wire to JSON lines and back, to read captured traffic and to make frames
// by hand for the simulator and the tests.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/wire/WireCodec.h"

namespace {

constexpr const char* kUsage =
    "usage: zk-wire decode [--hex]   frames on standard input to one JSON object per line\n"
    "       zk-wire encode           JSON objects, one per line, to frames\n"
    "With --hex, decode reads hexadecimal text (blanks and line ends allowed).\n"
    "Malformed input: a message on standard error, nothing on standard output, status 2.\n";

// A short read ends the loop on end of input and on a read error alike, so the caller has to check
// ferror before using the data.
std::string readAll(FILE* in) {
    std::string data;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, n);
    return data;
}

int usage(FILE* to, int status) {
    std::fputs(kUsage, to);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr, 2);
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h") return usage(stdout, 0);
    bool hex = false;
    // Arguments are checked before the command name, so "foo x" is reported as unexpected argument
    // "x", not as unknown command "foo". Repeating --hex is harmless.
    for (int i = 2; i < argc; ++i) {
        if (command == "decode" && std::string_view(argv[i]) == "--hex") {
            hex = true;
        } else {
            std::fprintf(stderr, "zk-wire: unexpected argument \"%s\"\n", argv[i]);
            return usage(stderr, 2);
        }
    }
    if (command != "decode" && command != "encode") {
        std::fprintf(stderr, "zk-wire: unknown command \"%s\"\n", argv[1]);
        return usage(stderr, 2);
    }

    std::string input = readAll(stdin);
    // Checked before converting, since input cut off by a read error could pass for a complete,
    // shorter one. Status 1 means input or output failed; 2 means bad usage or malformed input.
    if (std::ferror(stdin)) {
        std::perror("zk-wire: standard input");
        return 1;
    }
    zkwire::WireResult result = command == "encode" ? zkwire::encodeFrames(input)
                                : hex               ? zkwire::decodeHexFrames(input)
                                                    : zkwire::decodeFrames(input);
    if (!result.ok()) {
        std::fprintf(stderr, "zk-wire %s: %s\n", argv[1], result.error->describe().c_str());
        return 2;
    }
    // stdout is buffered, so fwrite can accept all bytes and a full disk show up only at the
    // flush; without fflush here, the program could return 0 with output lost.
    if (std::fwrite(result.output.data(), 1, result.output.size(), stdout) !=
            result.output.size() ||
        std::fflush(stdout) != 0) {
        std::perror("zk-wire: standard output");
        return 1;
    }
    return 0;
}
