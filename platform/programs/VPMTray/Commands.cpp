/*
 * Turns one command-line verb into calls on the add-in, and their outcome into console output and
 * an exit status. RunCommand opens the AddinLink and hands it to Run, which picks the branch for
 * args[0], checks the argument count, parses the numbers and makes the call. Check judges the
 * HRESULT and reports a failure on standard error. Mistakes in the command itself travel as a
 * UsageError up to RunCommand, which prints the usage text.
 */
#include "Commands.h"

#include <cstdlib>
#include <iostream>

#include "Addin.h"

const char* const kUsage =
    "usage: VPMTray.exe [--key TEXT] [COMMAND]\n"
    "  without a command: the profile manager's tray window, which takes the resident\n"
    "  manager's notices and tells the add-in it arrived (and, when closed, that it left)\n"
    "commands, each a method of the add-in AQWAddin.VPMCtrl (numbers as the add-in gives them):\n"
    "  list            the profiles: number, name\n"
    "  name N          the name of profile N\n"
    "  comment N       the description of profile N\n"
    "  count           the profiles to show, and the room left\n"
    "  current         the active profile's number\n"
    "  set N MODE      make profile N active (MODE 1 or 2: a full apply)\n"
    "  duplicate       copy the active profile; prints the new number\n"
    "  checkrun        whether the utility may run for this user\n"
    "  applet          open the utility's Control Panel applet\n"
    "  icon            the add-in's icon file\n"
    "  title           the add-in's name for the utility\n"
    "  save N          keep profile N (SaveCurrent)\n"
    "  changes N MODE  whether profile N changed (CheckChanges)\n"
    "  valid N MODE    whether profile N is valid (CheckValid)\n"
    "  supports F      whether the add-in offers extension function F\n"
    "  exists 0|1      tell the utility that the profile manager left (0) or arrived (1)\n"
    "  --key TEXT      the key to give instead of the one in the product's settings\n"
    "exit status: 0 done, 1 the add-in said no, 2 usage error\n";

namespace {

// Thrown by Number, Arguments and Run, and caught in RunCommand, where it becomes exit status 2.
struct UsageError {
    std::string text;
};

// Accepts decimal text only if strtol uses it to the end: "12x" stops at the x and is refused.
// Empty text needs its own test, because strtol then stops at the terminator just as it does after
// a good number.
LONG Number(const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || value < -0x7FFFFFFFL - 1 || value > 0x7FFFFFFFL)
        throw UsageError{"not a number: '" + text + "'"};
    return LONG(value);
}

// args[0] is the verb, so "set 5 2" has size 3 and passes with a count of 2.
void Arguments(const std::vector<std::string>& args, size_t count) {
    if (args.size() != count + 1)
        throw UsageError{args[0] + " takes " + std::to_string(count) + " argument(s)"};
}

// The method's answer: S_OK, or the add-in's error on standard error.
int Check(AddinLink& link, HRESULT hr, const char* method) {
    // SUCCEEDED would not do here: S_FALSE is a success code in COM, but from the add-in it means
    // a refusal whose reason is in LastError(). Other values are reported as the HRESULT itself.
    if (hr == S_OK) return 0;
    std::cerr << "VPMTray: " << method << " failed: "
              << (hr == S_FALSE ? "error " + Hex(static_cast<unsigned long>(link.LastError()))
                                : "HRESULT " + Hex(static_cast<unsigned long>(hr)))
              << "\n";
    return 1;
}

// The method's text result, printed when it succeeded.
int Text(AddinLink& link, const char* method, HRESULT (IVPMCtrl::*get)(LONG, BSTR*), LONG arg) {
    // Starts null so that the free below is harmless when the method hands nothing back;
    // SysFreeString accepts null.
    BSTR text = nullptr;
    int status = Check(link, (link.Ctrl()->*get)(arg, &text), method);
    if (status == 0) std::cout << Utf8(text) << "\n";
    SysFreeString(text);
    return status;
}

// Needs a non-empty args and an add-in that was created, as c is used without a test. Each branch
// calls Arguments first, so a wrong count ends the command before the add-in is called.
int Run(AddinLink& link, const std::vector<std::string>& args) {
    IVPMCtrl* c = link.Ctrl();
    const std::string& verb = args[0];
    LONG value = 0;
    BSTR text = nullptr;
    if (verb == "list") {
        Arguments(args, 0);
        HRESULT hr = c->FindFirstID(0, 0, &value);
        while (hr == S_OK) {
            c->GetName(value, &text);
            // A null name prints as an empty one, so the profile's number still appears.
            std::cout << value << "\t" << Utf8(text) << "\n";
            SysFreeString(text);
            // Reset after the free, so that a GetName which leaves text alone cannot cause the
            // same string to be freed twice.
            text = nullptr;
            hr = c->FindNextID(&value);
        }
        // The enumeration ends with "no more"; anything else is a failure.
        int status = link.LastError() == VPMCTRL_E_NO_MORE ? 0 : Check(link, hr, "FindNextID");
        // Comes after the last error has been read into status, so that the error judged is the
        // one the enumeration left.
        c->FindCloseID(&value);
        return status;
    }
    if (verb == "name" || verb == "comment") {
        Arguments(args, 1);
        LONG id = Number(args[1]);
        return verb == "name" ? Text(link, "GetName", &IVPMCtrl::GetName, id)
                              : Text(link, "GetComment", &IVPMCtrl::GetComment, id);
    }
    if (verb == "count") {
        Arguments(args, 0);
        LONG rest = 0;
        if (int s = Check(link, c->GetCount(&value), "GetCount")) return s;
        // Both numbers are fetched before anything is printed, so a failure here leaves no
        // half-finished line on standard output.
        if (int s = Check(link, c->GetRestCount(&rest), "GetRestCount")) return s;
        std::cout << value << " profiles, room for " << rest << " more\n";
        return 0;
    }
    if (verb == "current") {
        Arguments(args, 0);
        if (int s = Check(link, c->GetCurrent(&value), "GetCurrent")) return s;
        std::cout << value << "\n";
        return 0;
    }
    if (verb == "set") {
        Arguments(args, 2);
        LONG id = Number(args[1]), mode = Number(args[2]);
        if (int s = Check(link, c->SetCurrent(link.Key(), id, mode, &value), "SetCurrent"))
            return s;
        std::cout << "profile " << id << " active\n";
        return 0;
    }
    if (verb == "duplicate") {
        Arguments(args, 0);
        if (int s = Check(link, c->SaveNewCurrent(link.Key(), &value), "SaveNewCurrent")) return s;
        std::cout << value << "\n";
        return 0;
    }
    if (verb == "checkrun") {
        Arguments(args, 0);
        if (int s = Check(link, c->CheckRun(&value), "CheckRun")) return s;
        std::cout << "may run\n";
        return 0;
    }
    if (verb == "applet") {
        Arguments(args, 0);
        VARIANT out;
        VariantInit(&out);
        // Function 3 is called with no input, hence the null. The VARIANT is initialized before
        // the call and cleared before Check can return, so its content is freed on failure too.
        HRESULT hr = c->ExtensionFunction(link.Key(), 3, 0, nullptr, &out);
        VariantClear(&out);
        if (int s = Check(link, hr, "ExtensionFunction")) return s;
        std::cout << "applet opened\n";
        return 0;
    }
    if (verb == "icon") {
        Arguments(args, 0);
        return Text(link, "GetCtrlIcon", &IVPMCtrl::GetCtrlIcon, 0);
    }
    if (verb == "title") {
        Arguments(args, 0);
        // GetCtrlName takes no number and so does not match the pointer type that Text expects;
        // the same steps are written out here.
        BSTR name = nullptr;
        int status = Check(link, c->GetCtrlName(&name), "GetCtrlName");
        if (status == 0) std::cout << Utf8(name) << "\n";
        SysFreeString(name);
        return status;
    }
    if (verb == "save") {
        Arguments(args, 1);
        // The argument is parsed before the method is entered, so a bad number throws and nothing
        // is saved.
        if (int s = Check(link, c->SaveCurrent(link.Key(), Number(args[1]), &value), "SaveCurrent"))
            return s;
        std::cout << "saved\n";
        return 0;
    }
    if (verb == "changes" || verb == "valid") {
        Arguments(args, 2);
        LONG id = Number(args[1]), mode = Number(args[2]);
        HRESULT hr =
            verb == "changes" ? c->CheckChanges(id, mode, &value) : c->CheckValid(id, mode, &value);
        if (int s = Check(link, hr, verb == "changes" ? "CheckChanges" : "CheckValid")) return s;
        std::cout << value << "\n";
        return 0;
    }
    if (verb == "supports") {
        Arguments(args, 1);
        VARIANT out;
        VariantInit(&out);
        // Function 0 is given F as its argument, and the HRESULT is the answer: S_OK prints
        // "offered", anything else ends with status 1.
        HRESULT hr = c->ExtensionFunction(link.Key(), 0, Number(args[1]), nullptr, &out);
        VariantClear(&out);
        if (int s = Check(link, hr, "ExtensionFunction")) return s;
        std::cout << "offered\n";
        return 0;
    }
    if (verb == "exists") {
        Arguments(args, 1);
        if (int s = Check(link, c->NotifyExistence(link.Key(), Number(args[1]), &value),
                          "NotifyExistence"))
            return s;
        std::cout << "told\n";
        return 0;
    }
    throw UsageError{"unknown command '" + verb + "'"};
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, const std::u16string& key) {
    try {
        // Declared inside the try, so the add-in is released and the apartment left before the
        // handler below prints. args must not be empty, since args[0] is read on both paths.
        AddinLink link(key);
        if (!link.Ctrl()) {
            // Before anything else: a wrong command is a usage error all the same.
            static const char* const kVerbs[] = {"list",    "name",     "comment",   "count",
                                                 "current", "set",      "duplicate", "checkrun",
                                                 "applet",  "icon",     "title",     "save",
                                                 "changes", "supports", "valid",     "exists"};
            bool known = false;
            // The list repeats the verbs of Run. A verb added only there would, when the add-in is
            // missing, be called unknown and end with 2 instead of 1.
            for (const char* v : kVerbs) known = known || args[0] == v;
            if (!known) throw UsageError{"unknown command '" + args[0] + "'"};
            std::cerr << "VPMTray: the add-in AQWAddin.VPMCtrl could not be created: HRESULT "
                      << Hex(static_cast<unsigned long>(link.CreateResult())) << "\n";
            return 1;
        }
        return Run(link, args);
    } catch (const UsageError& e) {
        std::cerr << "VPMTray: " << e.text << "\n" << kUsage;
        return 2;
    }
}
