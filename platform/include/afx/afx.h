// The framework's root class and run-time class records: a class that declares
// itself dynamic can be asked what it is, and a dynamically creatable one can be
// made from its record alone (AfxBeginThread(RUNTIME_CLASS(CMyThread)) does so).
#pragma once

#include <windows.h>

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                   // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();  // null when the class cannot be made at run time
    CRuntimeClass* m_pBaseClass;      // null for CObject

    // A new object of the class, or null (no creation function, or out of memory).
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)         \
public:                                     \
    static CRuntimeClass class##class_name; \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define QW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                            \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name), 0xFFFF, \
                                                   pfnNew, RUNTIME_CLASS(base_class_name)};       \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                          \
        return RUNTIME_CLASS(class_name);                                                         \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    QW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() {                \
        return new class_name;                           \
    }                                                    \
    QW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)
