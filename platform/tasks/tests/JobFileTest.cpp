// The .job file reader and writer against a file laid out byte by byte by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JobBytes.h"
#include "tasks/JobFile.h"

namespace qw::tasks {
namespace {

using namespace bytes;

// Application "C:\Tools\Beep.exe", parameters "/low", working directory "C:\Tools",
// author "ARVENTO", no comment, no user data, the 8 reserved bytes, one trigger.
Bytes Fixture() {
    Bytes b;
    Put16(b, 0x0501);  // product version: XP
    Put16(b, 1);       // file version
    for (int i = 0; i < 16; ++i) b.push_back(static_cast<uint8_t>(0xA0 + i));  // uuid
    Put16(b, 70);    // the application name's length
    Put16(b, 172);   // the trigger count
    Put16(b, 3);     // error retry count
    Put16(b, 5);     // error retry interval
    Put16(b, 60);    // idle deadline
    Put16(b, 10);    // idle wait
    Put32(b, 0x20);  // normal priority
    Put32(b, 259200000);
    Put32(b, 0);                                            // exit code
    Put32(b, 0x00041303);                                   // has not run
    Put32(b, 0x4 | 0x40);                                   // disabled, not on batteries
    Put16(b, 2006), Put16(b, 5), Put16(b, 2), Put16(b, 1);  // run date
    Put16(b, 12), Put16(b, 34), Put16(b, 56), Put16(b, 789);
    EXPECT_EQ(b.size(), 68u);
    Put16(b, 0);  // running instances
    EXPECT_EQ(b.size(), 70u);
    Put16(b, 18), PutChars(b, "C:\\Tools\\Beep.exe");
    Put16(b, 5), PutChars(b, "/low");
    Put16(b, 9), PutChars(b, "C:\\Tools");
    Put16(b, 8), PutChars(b, "ARVENTO");
    Put16(b, 0);                            // comment
    Put16(b, 0);                            // user data
    Put16(b, 8), Put32(b, 0), Put32(b, 0);  // reserved: start error, task flags
    EXPECT_EQ(b.size(), 172u);
    Put16(b, 1);
    PutDailyTrigger(b);
    EXPECT_EQ(b.size(), 222u);
    return b;
}

TEST(JobFile, ReadsAFileLaidOutByHand) {
    Job job;
    std::string why;
    ASSERT_TRUE(ParseJob(Fixture(), &job, &why)) << why;
    EXPECT_EQ(job.productVersion, 0x0501);
    uint8_t uuid[16];
    std::memcpy(uuid, &job.uuid, 16);
    EXPECT_EQ(uuid[0], 0xA0);
    EXPECT_EQ(uuid[15], 0xAF);
    EXPECT_EQ(job.errorRetryCount, 3);
    EXPECT_EQ(job.errorRetryInterval, 5);
    EXPECT_EQ(job.priority, 0x20u);
    EXPECT_EQ(job.status, SCHED_S_TASK_HAS_NOT_RUN);
    EXPECT_EQ(job.flags, DWORD(TASK_FLAG_DISABLED | TASK_FLAG_DONT_START_IF_ON_BATTERIES));
    EXPECT_EQ(job.runDate.wYear, 2006);
    EXPECT_EQ(job.runDate.wMilliseconds, 789);
    EXPECT_EQ(job.application, u"C:\\Tools\\Beep.exe");
    EXPECT_EQ(job.parameters, u"/low");
    EXPECT_EQ(job.workingDirectory, u"C:\\Tools");
    EXPECT_EQ(job.author, u"ARVENTO");
    EXPECT_EQ(job.comment, u"");
    EXPECT_TRUE(job.userData.empty());
    EXPECT_EQ(job.reservedData, Bytes(8, 0));
    ASSERT_EQ(job.triggers.size(), 1u);
    const TASK_TRIGGER& t = job.triggers[0];
    EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_DAILY);
    EXPECT_EQ(t.wBeginYear, 2006);
    EXPECT_EQ(t.wBeginMonth, 5);
    EXPECT_EQ(t.wStartHour, 9);
    EXPECT_EQ(t.wStartMinute, 30);
    EXPECT_EQ(t.Type.Daily.DaysInterval, 2);
    EXPECT_TRUE(job.signature.empty());
}

TEST(JobFile, WritesTheSameBytes) {
    Job job;
    std::string why;
    ASSERT_TRUE(ParseJob(Fixture(), &job, &why)) << why;
    EXPECT_EQ(FormatJob(job), Fixture());
}

TEST(JobFile, KeepsCyrillicTextsAndTheSignatureAcrossAWrite) {
    Job job = NewJob();
    job.application = u"C:\\Программы\\Сигнал.exe";
    job.comment = u"Разряд";
    job.userData = {1, 2, 3};
    job.signature = Bytes(68, 0x5A);
    Job back;
    std::string why;
    ASSERT_TRUE(ParseJob(FormatJob(job), &back, &why)) << why;
    EXPECT_EQ(back.application, job.application);
    EXPECT_EQ(back.comment, job.comment);
    EXPECT_EQ(back.userData, job.userData);
    EXPECT_EQ(back.signature, job.signature);
    EXPECT_TRUE(back.triggers.empty());
}

TEST(JobFile, NewJobsHaveTheirOwnVersion4Uuid) {
    Job a = NewJob(), b = NewJob();
    EXPECT_FALSE(a.uuid == b.uuid);
    EXPECT_EQ(a.uuid.Data3 >> 12, 4);
    EXPECT_EQ(a.uuid.Data4[0] & 0xC0, 0x80);
    EXPECT_EQ(a.status, SCHED_S_TASK_HAS_NOT_RUN);
}

// The trigger count's offset is 16 bits: the texts before it must leave it in reach.
TEST(JobFile, AJobTooBigForTheFileIsNotWritten) {
    Job job = NewJob();
    job.comment.assign(32000, u'x');
    EXPECT_TRUE(FitsJobFile(job));
    Job back;
    std::string why;
    EXPECT_TRUE(ParseJob(FormatJob(job), &back, &why)) << why;
    job.comment.assign(33000, u'x');
    EXPECT_FALSE(FitsJobFile(job));
    EXPECT_TRUE(FormatJob(job).empty());
}

struct Damage {
    const char* name;
    void (*apply)(Bytes&);
    const char* reason;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedJobFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJobFile, IsRefusedWithItsReason) {
    Bytes bytes = Fixture();
    GetParam().apply(bytes);
    Job job;
    job.comment = u"untouched";
    std::string why;
    EXPECT_FALSE(ParseJob(bytes, &job, &why));
    EXPECT_EQ(why, GetParam().reason);
    EXPECT_EQ(job.comment, u"untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedJobFile,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "shorter than the fixed-length section"},
        Damage{"FixedOnly", [](Bytes& b) { b.resize(68); },
               "shorter than the fixed-length section"},
        Damage{"FileVersion", [](Bytes& b) { b[2] = 2; }, "file version 2 is not 1"},
        Damage{"NameInsideTheFixedSection", [](Bytes& b) { b[20] = 40; },
               "the application name's offset 40 lies inside the fixed-length section"},
        Damage{"CutInTheApplicationName", [](Bytes& b) { b.resize(90); },
               "the application name runs past the end of the file"},
        Damage{"HugeParameterCount", [](Bytes& b) { b[108] = 0xFF, b[109] = 0xFF; },
               "the parameter text runs past the end of the file"},
        Damage{"TextWithoutNull", [](Bytes& b) { b[118] = 'x'; },
               "the parameter text does not end with a null"},
        Damage{"TriggersBeforeTheReservedData", [](Bytes& b) { b[22] = 160; },
               "the trigger offset 160 lies before the end of the reserved data"},
        Damage{"CutInATrigger", [](Bytes& b) { b.resize(200); },
               "a trigger runs past the end of the file"},
        Damage{"TriggerSize", [](Bytes& b) { b[174] = 40; }, "trigger 1 gives its size as 40"},
        Damage{"TwoTriggersButOne", [](Bytes& b) { b[172] = 2; },
               "a trigger runs past the end of the file"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qw::tasks
