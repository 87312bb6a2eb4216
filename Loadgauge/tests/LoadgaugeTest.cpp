// Loadgauge.dll as the processor-load monitor uses it: the "Processor" object, its first
// counter and first instance, and samples of the host's load or of the machine's script.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>

#include "Loadgauge.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

struct Identity {
    char object[256] = {};
    char counter[256] = {};
    DWORD type = 0;
    char instance[256] = {};
};

// The monitor thread's steps: the objects once, then "Processor"'s first counter and
// first instance, and one sample that only primes the counter.
Identity OpenAsTheMonitorDoes(CHVPerfmon& perfmon) {
    Identity id;
    CHVPerfObject objects;
    EXPECT_TRUE(objects.ObjectOpen(nullptr, 9));
    EXPECT_TRUE(objects.EnumObjectReset());
    EXPECT_TRUE(objects.EnumObject(id.object));
    EXPECT_TRUE(objects.ObjectClose());
    EXPECT_TRUE(perfmon.Open(nullptr, 9, "Processor"));
    EXPECT_TRUE(perfmon.EnumCounterReset());
    EXPECT_TRUE(perfmon.EnumCounter(id.counter, &id.type));
    EXPECT_TRUE(perfmon.EnumInstanceReset());
    EXPECT_TRUE(perfmon.EnumInstance(id.instance));
    HV_COUNTER_VALUE prime{0xff, -1};
    EXPECT_TRUE(perfmon.GetDataEx(id.instance, id.counter, 256, &prime));
    EXPECT_EQ(prime.CStatus, DWORD(HV_CSTATUS_NEW_DATA));
    EXPECT_EQ(prime.lValue, 0);
    return id;
}

TEST(Loadgauge, TheProcessorObjectItsFirstCounterAndInstance) {
    TestMachine tm;
    CHVPerfmon perfmon;
    Identity id = OpenAsTheMonitorDoes(perfmon);
    EXPECT_STREQ(id.object, "Processor");
    EXPECT_STREQ(id.counter, "% Processor Time");
    EXPECT_EQ(id.type, DWORD(PERF_100NSEC_TIMER_INV));
    EXPECT_STREQ(id.instance, "0");

    char name[256];
    std::vector<std::string> counters = {id.counter}, instances = {id.instance};
    while (perfmon.EnumCounter(name, nullptr)) counters.push_back(name);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    while (perfmon.EnumInstance(name)) instances.push_back(name);
    EXPECT_EQ(counters, (std::vector<std::string>{"% Processor Time", "% User Time",
                                                  "% Privileged Time", "% Idle Time"}));
    EXPECT_EQ(instances, (std::vector<std::string>{"0", "_Total"}));
}

TEST(Loadgauge, SamplesTheHostsRealLoad) {
    TestMachine tm;
    CHVPerfmon perfmon;
    Identity id = OpenAsTheMonitorDoes(perfmon);
    for (int i = 0; i < 3; ++i) {
        HV_COUNTER_VALUE v{0xff, -1};
        SetLastError(kSentinel);
        ASSERT_TRUE(perfmon.GetDataEx(id.instance, id.counter, HV_FMT_LONG, &v));
        EXPECT_EQ(GetLastError(), kSentinel);
        EXPECT_EQ(v.CStatus, DWORD(HV_CSTATUS_VALID_DATA));
        EXPECT_GE(v.lValue, 0);
        EXPECT_LE(v.lValue, 100);
    }
}

TEST(Loadgauge, ReplaysTheMachinesLoadScriptInTurn) {
    TestMachine tm("processor.load_script = 10 20 30 40 50");
    CHVPerfmon perfmon;
    Identity id = OpenAsTheMonitorDoes(perfmon);
    std::vector<LONG> samples;
    for (int i = 0; i < 6; ++i) {
        HV_COUNTER_VALUE v{};
        ASSERT_TRUE(perfmon.GetDataEx(id.instance, id.counter, HV_FMT_LONG, &v));
        samples.push_back(v.lValue);
    }
    EXPECT_EQ(samples, (std::vector<LONG>{10, 20, 30, 40, 50, 10}))
        << "the priming read takes none";
    HV_COUNTER_VALUE idle{};
    ASSERT_TRUE(perfmon.GetDataEx("_Total", "% Idle Time", HV_FMT_LONG, &idle));
    EXPECT_EQ(idle.CStatus, DWORD(HV_CSTATUS_NEW_DATA)) << "another counter starts anew";
    ASSERT_TRUE(perfmon.GetDataEx("_total", "% idle time", HV_FMT_LONG, &idle));
    EXPECT_EQ(idle.lValue, 100 - 20);
}

template <class Call>
void ExpectRefused(const char* what, Call call, DWORD error) {
    SetLastError(kSentinel);
    EXPECT_FALSE(call()) << what;
    EXPECT_EQ(GetLastError(), error) << what;
}

TEST(Loadgauge, RefusesWhatItCannotAnswer) {
    TestMachine tm;
    CHVPerfmon perfmon;
    CHVPerfObject objects;
    char name[256];
    HV_COUNTER_VALUE v{};
    ExpectRefused(
        "enumerate before opening", [&] { return objects.EnumObject(name); }, ERROR_INVALID_HANDLE);
    ExpectRefused(
        "sample before opening",
        [&] { return perfmon.GetDataEx("0", "% Processor Time", HV_FMT_LONG, &v); },
        ERROR_INVALID_HANDLE);
    ExpectRefused(
        "another computer", [&] { return perfmon.Open("\\\\FARAWAY", 9, "Processor"); },
        ERROR_BAD_NETPATH);
    ExpectRefused(
        "an unknown object", [&] { return perfmon.Open(nullptr, 9, "Telephony"); },
        ERROR_FILE_NOT_FOUND);
    ExpectRefused(
        "detail level 0", [&] { return objects.ObjectOpen(nullptr, 0); }, ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(perfmon.Open("\\\\notebook", 9, "processor")) << "this computer, named";
    ExpectRefused(
        "a double", [&] { return perfmon.GetDataEx("0", "% Processor Time", 0x200, &v); },
        ERROR_INVALID_PARAMETER);
    ExpectRefused(
        "an unknown counter",
        [&] { return perfmon.GetDataEx("0", "% Magic Time", HV_FMT_LONG, &v); },
        ERROR_FILE_NOT_FOUND);
    ExpectRefused(
        "an unknown instance",
        [&] { return perfmon.GetDataEx("7", "% Processor Time", HV_FMT_LONG, &v); },
        ERROR_FILE_NOT_FOUND);
    ExpectRefused(
        "no value record",
        [&] { return perfmon.GetDataEx("0", "% Processor Time", HV_FMT_LONG, nullptr); },
        ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(perfmon.Close());
    ExpectRefused(
        "closed twice", [&] { return perfmon.Close(); }, ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace qw::test
