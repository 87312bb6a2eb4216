// The add-in as the profile-manager program uses it: created by its ProgID through the
// component runtime, against a running resident manager on a booted machine with the
// product installed, every result and last error seen, and the resident manager's effects
// read from the store.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <ocidl.h>
#include <oleauto.h>
#include <winreg.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "AQWInstall.h"
#include "ResidentMachine.h"
#include "VPMCtrlInterface.h"
#include "kernel/CodePage.h"
#include "kernel/WinPath.h"

namespace {

using aqwmain::test::ResidentMachine;

std::u16string Wide(const std::string& utf8) {
    return qw::codepage::Utf8ToWide(utf8);
}

std::u16string Text(BSTR s) {
    return s ? std::u16string(s, SysStringLen(s)) : u"<null>";
}

// The key text the installer wrote for the profile-manager program.
std::u16string InstalledKey() {
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return u"";
    char16_t buffer[64] = {};
    DWORD size = sizeof(buffer) - 2;
    RegQueryValueExW(h, u"" VPMCTRL_KEY_VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                     &size);
    RegCloseKey(h);
    return buffer;
}

class VPMCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(VPMCTRL_PROGID, &clsid), S_OK);
        ASSERT_TRUE(IsEqualCLSID(clsid, CLSID_VPMCtrl));
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVPMCtrl,
                                   reinterpret_cast<void**>(&ctrl_)),
                  S_OK);
        key_ = SysAllocString(InstalledKey().c_str());
        ASSERT_EQ(SysStringLen(key_), 18u);
    }
    void TearDown() override {
        SysFreeString(key_);
        if (ctrl_) {
            EXPECT_EQ(ctrl_->Release(), 0u);
        }
        CoFreeUnusedLibraries();
        EXPECT_EQ(GetModuleHandleA("AQWAddin.dll"), nullptr) << "the server stays loaded";
        CoUninitialize();
    }

    LONG LastError() {
        LONG e = 0;
        EXPECT_EQ(ctrl_->GetLastError(&e), S_OK);
        return e;
    }

    std::vector<LONG> Enumerate() {
        std::vector<LONG> ids;
        LONG id = 0;
        for (HRESULT hr = ctrl_->FindFirstID(0, 0, &id); hr == S_OK; hr = ctrl_->FindNextID(&id))
            ids.push_back(id);
        EXPECT_EQ(id, -1);
        EXPECT_EQ(LastError(), VPMCTRL_E_NO_MORE);
        return ids;
    }

    ResidentMachine m_;
    IVPMCtrl* ctrl_ = nullptr;
    BSTR key_ = nullptr;
};

TEST_F(VPMCtrlTest, ListsTheStoresProfilesNumberedFromOne) {
    std::vector<LONG> ids = Enumerate();
    ASSERT_EQ(LONG(ids.size()), m_.Store().GetProfileCount());
    for (size_t i = 0; i < ids.size(); ++i) {
        int index = int(i);
        AQW_PROFILE p{};
        ASSERT_TRUE(m_.Store().EnumProfile(&index, &p));
        EXPECT_EQ(ids[i], LONG(p.Profile.usProfileID) + 1);
        BSTR name = nullptr, comment = nullptr;
        EXPECT_EQ(ctrl_->GetName(ids[i], &name), S_OK);
        EXPECT_EQ(Text(name), qw::codepage::AnsiToWide(p.Name));
        EXPECT_EQ(ctrl_->GetComment(ids[i], &comment), S_OK);
        EXPECT_EQ(Text(comment), qw::codepage::AnsiToWide(p.Comment));
        SysFreeString(name);
        SysFreeString(comment);
    }
    LONG count = 0, rest = 0;
    EXPECT_EQ(ctrl_->GetCount(&count), S_OK);
    EXPECT_EQ(count, LONG(ids.size()) - 2);  // the peak-shift profiles are held back
    EXPECT_EQ(ctrl_->GetRestCount(&rest), S_OK);
    EXPECT_EQ(rest, 128 - count);
    LONG current = 0;
    EXPECT_EQ(ctrl_->GetCurrent(&current), S_OK);
    EXPECT_EQ(current, LONG(m_.ActiveID()) + 1);

    BSTR text = nullptr;
    EXPECT_EQ(ctrl_->GetCtrlName(&text), S_OK);
    EXPECT_EQ(Text(text), Wide("Утилита ARVENTO Quellwatt"));
    SysFreeString(text);
    EXPECT_EQ(ctrl_->GetCtrlIcon(1, &text), S_OK);
    EXPECT_EQ(Text(text), u"" AQW_INSTALL_FOLDER "\\AQWMain.exe");
    SysFreeString(text);
    EXPECT_EQ(LastError(), VPMCTRL_OK);
}

TEST_F(VPMCtrlTest, TheResidentManagerSwitchesAndDuplicatesOnRequest) {
    ASSERT_TRUE(m_.Start());
    LONG result = 7;
    EXPECT_EQ(ctrl_->CheckRun(&result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctrl_->NotifyExistence(&key_, 1, &result), S_OK);
    EXPECT_EQ(ctrl_->NotifyExistence(&key_, 0, &result), S_OK);
    EXPECT_EQ(ctrl_->NotifyExistence(&key_, 2, &result), S_FALSE);
    EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);

    std::vector<LONG> ids = Enumerate();
    ASSERT_GE(ids.size(), 2u);
    const LONG other = ids[0] == LONG(m_.ActiveID()) + 1 ? ids[1] : ids[0];
    EXPECT_EQ(ctrl_->SetCurrent(&key_, other, 1, &result), S_OK);
    EXPECT_EQ(m_.ActiveID(), other - 1);
    EXPECT_EQ(ctrl_->SetCurrent(&key_, ids[0], 0, &result), S_OK);
    EXPECT_EQ(m_.ActiveID(), ids[0] - 1);
    // No number is no switch.
    EXPECT_EQ(ctrl_->SetCurrent(&key_, 0, 0, &result), S_OK);
    EXPECT_EQ(m_.ActiveID(), ids[0] - 1);

    const int before = m_.Store().GetProfileCount();
    LONG made = 0;
    ASSERT_EQ(ctrl_->SaveNewCurrent(&key_, &made), S_OK);
    EXPECT_EQ(m_.Store().GetProfileCount(), before + 1);
    BSTR copy = nullptr, original = nullptr;
    ctrl_->GetName(made, &copy);
    ctrl_->GetName(ids[0], &original);
    EXPECT_EQ(Text(copy), Text(original));
    SysFreeString(copy);
    SysFreeString(original);
    EXPECT_EQ(ctrl_->SaveCurrent(&key_, made, &result), S_OK);

    VARIANT out;
    EXPECT_EQ(ctrl_->ExtensionFunction(&key_, 0, 3, nullptr, &out), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 0);
    EXPECT_EQ(ctrl_->ExtensionFunction(&key_, 0, 1, nullptr, &out), S_FALSE);
    EXPECT_EQ(out.lVal, -1);
    EXPECT_EQ(LastError(), VPMCTRL_E_UNSUPPORTED);
    EXPECT_EQ(ctrl_->ExtensionFunction(&key_, 7, 0, nullptr, &out), S_FALSE);
    EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
    for (auto f : {&IVPMCtrl::CheckChanges, &IVPMCtrl::CheckValid}) {
        result = 5;
        EXPECT_EQ((ctrl_->*f)(3, 9, &result), S_OK);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(VPMCtrlTest, AWrongKeyDoesNothing) {
    ASSERT_TRUE(m_.Start());
    const USHORT active = m_.ActiveID();
    const int count = m_.Store().GetProfileCount();
    std::vector<LONG> ids = Enumerate();
    const LONG other = ids[0] == LONG(active) + 1 ? ids[1] : ids[0];
    std::u16string good = InstalledKey();
    std::u16string lower = good;
    for (auto& c : lower) c = c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    std::u16string longer = good + u"x";
    std::u16string shorter = good.substr(0, good.size() - 1);
    for (const std::u16string& wrong : {lower, longer, shorter, std::u16string()}) {
        BSTR key = SysAllocString(wrong.c_str());
        LONG result = 0;
        VARIANT out;
        EXPECT_EQ(ctrl_->NotifyExistence(&key, 1, &result), S_FALSE);
        EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
        EXPECT_EQ(ctrl_->SaveCurrent(&key, other, &result), S_FALSE);
        EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
        EXPECT_EQ(ctrl_->SaveNewCurrent(&key, &result), S_FALSE);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
        EXPECT_EQ(ctrl_->SetCurrent(&key, other, 0, &result), S_FALSE);
        EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
        EXPECT_EQ(ctrl_->ExtensionFunction(&key, 0, 0, nullptr, &out), S_FALSE);
        EXPECT_EQ(out.lVal, -1);
        EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
        SysFreeString(key);
    }
    BSTR none = nullptr;
    LONG result = 0;
    EXPECT_EQ(ctrl_->SetCurrent(&none, other, 0, &result), S_FALSE);
    EXPECT_EQ(m_.ActiveID(), active);
    EXPECT_EQ(m_.Store().GetProfileCount(), count);
    int present = 1;
    ASSERT_TRUE(m_.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 0);
}

// A number outside 1...65536 is refused, never wrapped round to another profile.
TEST_F(VPMCtrlTest, NumbersOutsideTheRangeAreRefused) {
    ASSERT_TRUE(m_.Start());
    std::vector<LONG> ids = Enumerate();
    LONG result = 0;
    ASSERT_EQ(ctrl_->SetCurrent(&key_, ids[1], 0, &result), S_OK);
    const USHORT active = m_.ActiveID();
    for (LONG bad : {LONG(65537), LONG(-1), LONG(0x7FFFFFFF), LONG(65536 * 2 + ids[0])}) {
        EXPECT_EQ(ctrl_->SetCurrent(&key_, bad, 0, &result), S_FALSE) << bad;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
        EXPECT_EQ(m_.ActiveID(), active) << bad;
        BSTR name = nullptr;
        EXPECT_EQ(ctrl_->GetName(bad, &name), S_FALSE);
        EXPECT_EQ(Text(name), u"");
        SysFreeString(name);
    }
    // A number in range that names no profile: the store says no.
    BSTR name = nullptr;
    EXPECT_EQ(ctrl_->GetComment(65536, &name), S_FALSE);
    EXPECT_EQ(LastError(), VPMCTRL_E_STORE);
    SysFreeString(name);
}

TEST_F(VPMCtrlTest, WithoutTheResidentManagerNothingIsSent) {
    LONG result = 0;
    EXPECT_EQ(ctrl_->SetCurrent(&key_, 1, 0, &result), S_FALSE);
    EXPECT_EQ(LastError(), VPMCTRL_E_REFUSED);
    EXPECT_EQ(ctrl_->SaveNewCurrent(&key_, &result), S_FALSE);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(LastError(), VPMCTRL_E_DUPLICATE);
    EXPECT_EQ(ctrl_->CheckRun(&result), S_FALSE);
    EXPECT_EQ(LastError(), VPMCTRL_E_NOT_ALLOWED);
    // The store is read all the same.
    LONG current = 0;
    EXPECT_EQ(ctrl_->GetCurrent(&current), S_OK);
    EXPECT_EQ(current, LONG(m_.ActiveID()) + 1);
}

TEST_F(VPMCtrlTest, TenProfilesShowAsEight) {
    AQW_PROFILE p{};
    ASSERT_TRUE(m_.Store().ReadProfile(m_.ActiveID(), &p));
    while (m_.Store().GetProfileCount() < 10) {
        USHORT made;
        ASSERT_TRUE(m_.Store().AddProfile(&p, &made));
    }
    LONG count = 0, rest = 0;
    EXPECT_EQ(ctrl_->GetCount(&count), S_OK);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(ctrl_->GetRestCount(&rest), S_OK);
    EXPECT_EQ(rest, 120);
}

// What a script host does: names to dispatch ids, then Invoke with variants.
TEST_F(VPMCtrlTest, TheDualInterfaceDispatchesByIdOneToNineteen) {
    ASSERT_TRUE(m_.Start());
    IDispatch* d = nullptr;
    ASSERT_EQ(ctrl_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
    const char16_t* names[] = {
        u"NotifyExistence", u"GetCtrlIcon",  u"GetCtrlName", u"SaveCurrent",      u"SaveNewCurrent",
        u"FindFirstID",     u"FindNextID",   u"FindCloseID", u"GetName",          u"GetComment",
        u"GetCount",        u"GetRestCount", u"GetCurrent",  u"CheckRun",         u"GetLastError",
        u"SetCurrent",      u"CheckChanges", u"CheckValid",  u"ExtensionFunction"};
    for (DISPID want = 1; want <= 19; ++want) {
        LPOLESTR name = const_cast<LPOLESTR>(names[want - 1]);
        DISPID id = 0;
        EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
        EXPECT_EQ(id, want);
    }
    LPOLESTR unknown = const_cast<LPOLESTR>(u"Explode");
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);

    // SetCurrent(key, id, mode) with the result as the return value.
    std::vector<LONG> ids = Enumerate();
    VARIANT args[3];
    for (VARIANT& a : args) VariantInit(&a);
    args[2].vt = VT_BSTR;
    args[2].bstrVal = key_;
    args[1].vt = VT_I4;
    args[1].lVal = ids[1];
    args[0].vt = VT_I2;
    args[0].iVal = 0;
    DISPPARAMS params{args, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(d->Invoke(16, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 0);
    EXPECT_EQ(m_.ActiveID(), ids[1] - 1);

    // GetName(id, &name) with the text by reference.
    BSTR name = nullptr;
    VARIANT byRef[2];
    byRef[1].vt = VT_I4;
    byRef[1].lVal = ids[1];
    byRef[0].vt = VT_BYREF | VT_BSTR;
    byRef[0].pbstrVal = &name;
    DISPPARAMS refParams{byRef, nullptr, 2, 0};
    EXPECT_EQ(d->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &refParams, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_GT(SysStringLen(name), 0u);
    SysFreeString(name);

    UINT argErr = 99;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = key_;
    EXPECT_EQ(d->Invoke(16, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(d->Invoke(16, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(d->Invoke(20, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(d->Release(), 1u);
}

}  // namespace

namespace {

TEST_F(VPMCtrlTest, ALimitedUserRunsItOnlyWhenTheOptionLetsThemIn) {
    ASSERT_TRUE(m_.Start());
    // The user status the resident manager found for this user: a limited user.
    ASSERT_TRUE(m_.Store().SetUserStatus(2));
    ASSERT_TRUE(m_.Store().SetLimitedUserAQWCtrl(0));
    LONG result = 0;
    EXPECT_EQ(ctrl_->CheckRun(&result), S_FALSE);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(LastError(), VPMCTRL_E_NOT_ALLOWED);
    ASSERT_TRUE(m_.Store().SetLimitedUserAQWCtrl(1));
    EXPECT_EQ(ctrl_->CheckRun(&result), S_OK);
    EXPECT_EQ(result, 0);
}

// A machine whose store has no profiles and no key setting, the add-in registered by hand.
TEST(VPMCtrlBare, AnEmptyStoreEndsTheEnumerationAtOnceAndNoKeyMatches) {
    ResidentMachine m({}, false);
    HMODULE server =
        LoadLibraryA(qw::paths::ToWindows(qw::test::BinDir() / "AQWAddin.dll").c_str());
    ASSERT_TRUE(server);
    auto registerServer =
        reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
    FreeLibrary(server);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IVPMCtrl* ctrl = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_VPMCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IVPMCtrl,
                               reinterpret_cast<void**>(&ctrl)),
              S_OK);
    LONG id = 0, error = 0;
    EXPECT_EQ(ctrl->FindFirstID(0, 0, &id), S_FALSE);
    EXPECT_EQ(id, -1);
    ctrl->GetLastError(&error);
    EXPECT_EQ(error, VPMCTRL_E_NO_MORE);
    LONG count = -5;
    EXPECT_EQ(ctrl->GetCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    BSTR anything = SysAllocString(u"{A7Q4W2V9P1M8C3T6}");
    LONG result = 0;
    EXPECT_EQ(ctrl->SaveCurrent(&anything, 1, &result), S_FALSE);
    ctrl->GetLastError(&error);
    EXPECT_EQ(error, VPMCTRL_E_REFUSED);
    SysFreeString(anything);
    EXPECT_EQ(ctrl->Release(), 0u);
    CoUninitialize();  // the last apartment: the server goes
    EXPECT_EQ(GetModuleHandleA("AQWAddin.dll"), nullptr);
}

}  // namespace

namespace {

// A lock on the class factory keeps the server loaded after every object is gone.
TEST_F(VPMCtrlTest, ALockedFactoryKeepsTheServerLoaded) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_VPMCtrl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(ctrl_->Release(), 0u);
    ctrl_ = nullptr;
    CoFreeUnusedLibraries();
    ASSERT_NE(GetModuleHandleA("AQWAddin.dll"), nullptr);

    ASSERT_EQ(CoGetClassObject(CLSID_VPMCtrl, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->Release(), 0u);
    // TearDown sees the server go.
}

}  // namespace

namespace {

// The add-in keeps the resident manager's window, but finds the new one after a restart.
TEST_F(VPMCtrlTest, AfterTheResidentManagerStartedAgainItsNewWindowIsFound) {
    ASSERT_TRUE(m_.Start());
    std::vector<LONG> ids = Enumerate();
    LONG result = 0;
    ASSERT_EQ(ctrl_->SetCurrent(&key_, ids[1], 0, &result), S_OK);
    PostMessageA(m_.Window(), WM_CLOSE, 0, 0);
    ASSERT_NE(m_.WaitForExit(), -1);
    EXPECT_EQ(ctrl_->SetCurrent(&key_, ids[0], 0, &result), S_FALSE);
    ASSERT_TRUE(m_.Start());
    EXPECT_EQ(ctrl_->SetCurrent(&key_, ids[0], 0, &result), S_OK);
    EXPECT_EQ(m_.ActiveID(), ids[0] - 1);
}

}  // namespace

namespace {

// A sink for the (empty) event interface, counting its references.
struct Sink final : IDispatch {
    ULONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, DIID__IVPMCtrlEvents)) {
            *ppv = this;
            ++refs;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }
};

TEST_F(VPMCtrlTest, ItsEventInterfaceTakesSinks) {
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(
        ctrl_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)),
        S_OK);
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(IID_IVPMCtrl, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID__IVPMCtrlEvents, &point), S_OK);
    IID iid;
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, DIID__IVPMCtrlEvents));

    Sink sink;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(sink.refs, 2u);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    // A sink still advised when the object goes is released with it.
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(point->Release(), 2u);  // the point counts with its object
    EXPECT_EQ(container->Release(), 1u);
    EXPECT_EQ(ctrl_->Release(), 0u);
    ctrl_ = nullptr;
    EXPECT_EQ(sink.refs, 1u);
}

}  // namespace
