// quellwatt: run and inspect an emulated notebook.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Command.h"
#include "kernel/Machine.h"

namespace qw::cli {
namespace {

std::vector<Verb>& Table() {
    static std::vector<Verb> verbs;
    return verbs;
}

void PrintHelp(std::ostream& out) {
    out << "usage: quellwatt [--machine DIR] [--json] VERB ARGS...\n"
           "The machine is DIR, else $QW_MACHINE, else the default machine.\n"
           "Exit status: 0 success, 1 failure, 2 usage error.\n\nVerbs:\n";
    for (const Verb& v : Table()) out << v.usage << "\n";
}

}  // namespace

Registration::Registration(Verb verb) {
    Table().push_back(std::move(verb));
}

const std::vector<Verb>& Verbs() {
    return Table();
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace qw::cli

int main(int argc, char** argv) {
    using namespace qw::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    size_t i = 0;
    while (i < args.size() && args[i].size() > 1 && args[i][0] == '-' && args[i] != "-") {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            PrintHelp(std::cout);
            return kOk;
        } else if (a == "--json") {
            options.json = true;
            ++i;
        } else if (a == "--machine") {
            if (i + 1 >= args.size()) {
                std::cerr << "quellwatt: --machine needs a directory\n";
                return kUsage;
            }
            setenv("QW_MACHINE", args[i + 1].c_str(), 1);
            i += 2;
        } else if (a.rfind("--machine=", 0) == 0) {
            setenv("QW_MACHINE", a.substr(10).c_str(), 1);
            ++i;
        } else {
            std::cerr << "quellwatt: unknown option " << a << "\n";
            return kUsage;
        }
    }
    if (i >= args.size()) {
        PrintHelp(std::cerr);
        return kUsage;
    }
    std::string name = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    for (const Verb& v : Verbs()) {
        if (v.name != name) continue;
        for (const std::string& a : rest) {
            if (a == "--help" || a == "-h" || a == "/?") {
                std::cout << "usage:\n" << v.usage << "\n";
                return kOk;
            }
        }
        try {
            return v.run(rest, options);
        } catch (const UsageError& e) {
            std::cerr << "quellwatt " << name << ": " << e.what() << "\n";
            return kUsage;
        } catch (const std::exception& e) {
            std::cerr << "quellwatt " << name << ": " << e.what() << "\n";
            return kFailed;
        }
    }
    std::cerr << "quellwatt: unknown verb '" << name << "' (see quellwatt --help)\n";
    return kUsage;
}
