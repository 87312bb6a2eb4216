// The verbs of the quellwatt command line. Each verb lives in a file of its own
// and registers itself; main() finds the machine and dispatches.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qw::cli {

// Exit codes: 0 success, 1 failure, 2 usage error.
enum Exit { kOk = 0, kFailed = 1, kUsage = 2 };

// Thrown for a wrong command line; main() prints it with the verb's usage and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown for a failure; main() prints "quellwatt: <message>" and exits 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool json = false;
};

struct Verb {
    std::string name;  // "machine", "reg" ...
    // What --help shows: one line per form, "FORM\tWHAT IT DOES"; an empty FORM adds a
    // note under the form before it. --help lines the texts up and wraps them.
    std::string usage;
    std::function<int(const std::vector<std::string>& args, const Options& options)> run;
};

// Registers a verb at static initialisation: static Registration r{{...}};
struct Registration {
    explicit Registration(Verb verb);
};

const std::vector<Verb>& Verbs();

// A JSON string literal of `text` (UTF-8 in, escaped out).
std::string JsonString(const std::string& text);

}  // namespace qw::cli
