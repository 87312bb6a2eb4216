#include "tasks/JobFile.h"

#include <sys/random.h>

#include <algorithm>
#include <cstring>

namespace qw::tasks {
namespace {

constexpr WORD kTriggerSize = sizeof(TASK_TRIGGER);

class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, size_t at) : bytes_(bytes), at_(at) {}

    bool Word(WORD* out, const char* what) {
        if (!Has(2, what)) return false;
        *out = static_cast<WORD>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool Text(std::u16string* out, const char* what) {
        WORD count = 0;
        if (!Word(&count, what)) return false;
        if (!Has(size_t(count) * 2, what)) return false;
        std::u16string text;
        for (WORD i = 0; i < count; ++i)
            text.push_back(
                static_cast<char16_t>(bytes_[at_ + 2 * i] | bytes_[at_ + 2 * i + 1] << 8));
        at_ += size_t(count) * 2;
        if (count != 0) {
            if (text.back() != u'\0') return Fail(std::string(what) + " does not end with a null");
            text.pop_back();
        }
        *out = std::move(text);
        return true;
    }
    bool Bytes(std::vector<uint8_t>* out, const char* what) {
        WORD size = 0;
        if (!Word(&size, what) || !Has(size, what)) return false;
        out->assign(bytes_.begin() + at_, bytes_.begin() + at_ + size);
        at_ += size;
        return true;
    }
    bool Raw(void* out, size_t size, const char* what) {
        if (!Has(size, what)) return false;
        std::memcpy(out, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }

    size_t At() const { return at_; }
    void Seek(size_t at) { at_ = at; }
    const std::string& Why() const { return why_; }
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

private:
    bool Has(size_t size, const char* what) {
        if (at_ <= bytes_.size() && bytes_.size() - at_ >= size) return true;
        return Fail(std::string(what) + " runs past the end of the file");
    }

    const std::vector<uint8_t>& bytes_;
    size_t at_;
    std::string why_;
};

void PutWord(std::vector<uint8_t>& out, WORD value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutDword(std::vector<uint8_t>& out, DWORD value) {
    PutWord(out, static_cast<WORD>(value));
    PutWord(out, static_cast<WORD>(value >> 16));
}

void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
    if (text.empty()) {
        PutWord(out, 0);
        return;
    }
    size_t count = text.size();
    PutWord(out, static_cast<WORD>(count + 1));
    for (size_t i = 0; i < count; ++i) PutWord(out, text[i]);
    PutWord(out, 0);
}

void PutBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    size_t size = bytes.size();
    PutWord(out, static_cast<WORD>(size));
    out.insert(out.end(), bytes.begin(), bytes.begin() + size);
}

void PutRaw(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

DWORD Dword(const std::vector<uint8_t>& bytes, size_t at) {
    return DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 |
           DWORD(bytes[at + 3]) << 24;
}

WORD Word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

bool ParseJob(const std::vector<uint8_t>& bytes, Job* job, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (bytes.size() < kFixedSectionSize + 2) return fail("shorter than the fixed-length section");
    Job out;
    out.productVersion = Word(bytes, 0);
    out.fileVersion = Word(bytes, 2);
    if (out.fileVersion != 1)
        return fail("file version " + std::to_string(out.fileVersion) + " is not 1");
    std::memcpy(&out.uuid, bytes.data() + 4, sizeof out.uuid);
    WORD nameAt = Word(bytes, 20), triggersAt = Word(bytes, 22);
    out.errorRetryCount = Word(bytes, 24);
    out.errorRetryInterval = Word(bytes, 26);
    out.idleDeadline = Word(bytes, 28);
    out.idleWait = Word(bytes, 30);
    out.priority = Dword(bytes, 32);
    out.maxRunTime = Dword(bytes, 36);
    out.exitCode = Dword(bytes, 40);
    out.status = static_cast<HRESULT>(Dword(bytes, 44));
    out.flags = Dword(bytes, 48);
    WORD* date = &out.runDate.wYear;
    for (int i = 0; i < 8; ++i) date[i] = Word(bytes, 52 + 2 * i);
    out.runningInstances = Word(bytes, kFixedSectionSize);
    if (nameAt < kFixedSectionSize + 2)
        return fail("the application name's offset " + std::to_string(nameAt) +
                    " lies inside the fixed-length section");

    Reader in(bytes, nameAt);
    if (!in.Text(&out.application, "the application name") ||
        !in.Text(&out.parameters, "the parameter text") ||
        !in.Text(&out.workingDirectory, "the working directory") ||
        !in.Text(&out.author, "the author") || !in.Text(&out.comment, "the comment") ||
        !in.Bytes(&out.userData, "the user data") ||
        !in.Bytes(&out.reservedData, "the reserved data"))
        return fail(in.Why());
    if (triggersAt < in.At())
        return fail("the trigger offset " + std::to_string(triggersAt) +
                    " lies before the end of the reserved data");
    in.Seek(triggersAt);
    WORD count = 0;
    if (!in.Word(&count, "the trigger count")) return fail(in.Why());
    for (WORD i = 0; i < count; ++i) {
        TASK_TRIGGER trigger{};
        if (!in.Raw(&trigger, sizeof trigger, "a trigger")) return fail(in.Why());
        if (trigger.cbTriggerSize != kTriggerSize)
            return fail("trigger " + std::to_string(i + 1) + " gives its size as " +
                        std::to_string(trigger.cbTriggerSize));
        out.triggers.push_back(trigger);
    }
    out.signature.assign(bytes.begin() + in.At(), bytes.end());
    *job = std::move(out);
    return true;
}

bool FitsJobFile(const Job& job) {
    size_t texts = 0;
    for (const std::u16string* text :
         {&job.application, &job.parameters, &job.workingDirectory, &job.author, &job.comment}) {
        if (text->size() >= 0xFFFF) return false;
        texts += 2 + (text->empty() ? 0 : 2 * (text->size() + 1));
    }
    if (job.userData.size() > 0xFFFF || job.reservedData.size() > 0xFFFF) return false;
    if (job.triggers.size() > 0xFFFF) return false;
    size_t triggersAt =
        kFixedSectionSize + 2 + texts + 2 + job.userData.size() + 2 + job.reservedData.size();
    return triggersAt <= 0xFFFF;
}

std::vector<uint8_t> FormatJob(const Job& job) {
    if (!FitsJobFile(job)) return {};
    std::vector<uint8_t> variable;
    PutWord(variable, job.runningInstances);
    PutText(variable, job.application);
    PutText(variable, job.parameters);
    PutText(variable, job.workingDirectory);
    PutText(variable, job.author);
    PutText(variable, job.comment);
    PutBytes(variable, job.userData);
    PutBytes(variable, job.reservedData);
    size_t triggersAt = kFixedSectionSize + variable.size();
    size_t count = job.triggers.size();
    PutWord(variable, static_cast<WORD>(count));
    for (size_t i = 0; i < count; ++i) {
        TASK_TRIGGER trigger = job.triggers[i];
        trigger.cbTriggerSize = kTriggerSize;
        PutRaw(variable, &trigger, sizeof trigger);
    }
    PutRaw(variable, job.signature.data(), job.signature.size());

    std::vector<uint8_t> out;
    out.reserve(kFixedSectionSize + variable.size());
    PutWord(out, job.productVersion);
    PutWord(out, job.fileVersion);
    PutRaw(out, &job.uuid, sizeof job.uuid);
    PutWord(out, static_cast<WORD>(kFixedSectionSize + 2));
    PutWord(out, static_cast<WORD>(triggersAt));
    PutWord(out, job.errorRetryCount);
    PutWord(out, job.errorRetryInterval);
    PutWord(out, job.idleDeadline);
    PutWord(out, job.idleWait);
    PutDword(out, job.priority);
    PutDword(out, job.maxRunTime);
    PutDword(out, job.exitCode);
    PutDword(out, static_cast<DWORD>(job.status));
    PutDword(out, job.flags);
    const WORD* date = &job.runDate.wYear;
    for (int i = 0; i < 8; ++i) PutWord(out, date[i]);
    out.insert(out.end(), variable.begin(), variable.end());
    return out;
}

Job NewJob() {
    Job job;
    uint8_t random[16] = {};
    if (getrandom(random, sizeof random, 0) != sizeof random) {
        // Without the kernel's randomness the uuid still differs from job to job.
        static uint64_t counter = 0;
        uint64_t n = ++counter;
        std::memcpy(random, &n, sizeof n);
    }
    // A version 4 (random) UUID.
    random[7] = static_cast<uint8_t>((random[7] & 0x0F) | 0x40);
    random[8] = static_cast<uint8_t>((random[8] & 0x3F) | 0x80);
    std::memcpy(&job.uuid, random, sizeof job.uuid);
    return job;
}

}  // namespace qw::tasks
