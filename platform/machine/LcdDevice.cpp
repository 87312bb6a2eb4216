// The ACPI display device "\\.\LCD", present where the machine has one
// ([display] lcd = 1): its supported brightness values and its AC and DC brightness.
#include <ntddvdeo.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>

#include "kernel/FileDevices.h"
#include "machine/DeviceObject.h"
#include "machine/MachineLink.h"

namespace qw::machine {
namespace {

class Lcd : public DeviceObject {
public:
    using DeviceObject::DeviceObject;

    bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                 DWORD* returned, DWORD* error) override {
        proto::HardwareFacts facts;
        if (!Facts(&facts)) return Fail(error, ERROR_NOT_READY);
        // The display went with the machine's LCD setting.
        if (!facts.lcd) return Fail(error, ERROR_DEVICE_NOT_CONNECTED);
        switch (code) {
            case IOCTL_VIDEO_QUERY_SUPPORTED_BRIGHTNESS: {
                // One byte a level, in the order the display reports them.
                if (outSize < facts.lcdLevels.size()) return Fail(error, ERROR_INSUFFICIENT_BUFFER);
                auto* table = static_cast<UCHAR*>(out);
                for (size_t i = 0; i < facts.lcdLevels.size(); ++i)
                    table[i] = static_cast<UCHAR>(facts.lcdLevels[i]);
                *returned = static_cast<DWORD>(facts.lcdLevels.size());
                return true;
            }
            case IOCTL_VIDEO_QUERY_DISPLAY_BRIGHTNESS: {
                if (outSize < sizeof(DISPLAY_BRIGHTNESS))
                    return Fail(error, ERROR_INSUFFICIENT_BUFFER);
                DISPLAY_BRIGHTNESS b{};
                // On a query the policy byte tells the power source, unless the
                // machine's display is one that reports something else.
                b.ucDisplayPolicy = static_cast<UCHAR>(
                    facts.lcdPolicy != 0
                        ? facts.lcdPolicy
                        : (facts.acLine == 1 ? DISPLAYPOLICY_AC : DISPLAYPOLICY_DC));
                b.ucACBrightness = static_cast<UCHAR>(facts.lcdAc);
                b.ucDCBrightness = static_cast<UCHAR>(facts.lcdDc);
                std::memcpy(out, &b, sizeof b);
                *returned = sizeof b;
                return true;
            }
            case IOCTL_VIDEO_SET_DISPLAY_BRIGHTNESS: {
                if (inSize < sizeof(DISPLAY_BRIGHTNESS))
                    return Fail(error, ERROR_INVALID_PARAMETER);
                DISPLAY_BRIGHTNESS b;
                std::memcpy(&b, in, sizeof b);
                bool ac = b.ucDisplayPolicy == DISPLAYPOLICY_AC ||
                          b.ucDisplayPolicy == DISPLAYPOLICY_BOTH;
                bool dc = b.ucDisplayPolicy == DISPLAYPOLICY_DC ||
                          b.ucDisplayPolicy == DISPLAYPOLICY_BOTH;
                auto supported = [&](UCHAR v) {
                    return std::find(facts.lcdLevels.begin(), facts.lcdLevels.end(), v) !=
                           facts.lcdLevels.end();
                };
                // The display takes only a policy it knows and the levels it offers.
                if ((!ac && !dc) || (ac && !supported(b.ucACBrightness)) ||
                    (dc && !supported(b.ucDCBrightness)))
                    return Fail(error, ERROR_INVALID_PARAMETER);
                std::vector<proto::SettingChange> changes;
                if (ac)
                    changes.push_back({"display.lcd_ac", std::to_string(b.ucACBrightness), false});
                if (dc)
                    changes.push_back({"display.lcd_dc", std::to_string(b.ucDCBrightness), false});
                proto::MachineChangeReply reply;
                if (!Change(changes, &reply)) return Fail(error, ERROR_NOT_READY);
                if (reply.error != 0) return Fail(error, ERROR_GEN_FAILURE);
                return true;
            }
            default:
                return Fail(error, ERROR_INVALID_FUNCTION);
        }
    }

private:
    static bool Fail(DWORD* error, DWORD code) {
        *error = code;
        return false;
    }
};

const bool registered = [] {
    devices::Register(
        "LCD",
        [](const devices::OpenRequest& request, DWORD* error) -> std::shared_ptr<FileObject> {
            proto::HardwareFacts facts;
            if (!Facts(&facts)) {
                *error = ERROR_NOT_READY;
                return nullptr;
            }
            if (!facts.lcd) {
                *error = ERROR_FILE_NOT_FOUND;
                return nullptr;
            }
            return std::make_shared<Lcd>(request.access, request.share);
        });
    return true;
}();

}  // namespace
}  // namespace qw::machine
