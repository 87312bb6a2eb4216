// The thread's drawing objects, device contexts and menus by handle: the
// permanent ones (made or attached by an object on this thread) and the
// temporary wrappers that FromHandle lends for the rest, freed at idle time.
// A handle's number is unique in the process whatever its kind, so one table
// keeps every kind; a temporary is kept per wrapper class, so that asking for
// one handle as a CGdiObject and as a CPen gives two wrappers of the right class.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <typeindex>

namespace qw::afx::objects {

bool AddPermanent(uint32_t handle, CObject* object);  // false when the handle has one
void RemovePermanent(uint32_t handle, const CObject* object);
CObject* FindPermanent(uint32_t handle);

// `release` makes the wrapper let go of its handle before it is deleted.
CObject* FindTemporary(std::type_index kind, uint32_t handle);
CObject* AddTemporary(std::type_index kind, uint32_t handle, std::unique_ptr<CObject> object,
                      void (*release)(CObject*));
void FreeTemporaries();

// The permanent wrapper of class T for the handle, else the temporary one of that
// class, made by `wrap` (which sets the handle member) when there is none yet.
template <class T>
T* FromHandle(uint32_t handle, void (*wrap)(T*, uint32_t), void (*release)(CObject*)) {
    if (handle == 0) return nullptr;
    if (T* permanent = dynamic_cast<T*>(FindPermanent(handle))) return permanent;
    if (CObject* temporary = FindTemporary(typeid(T), handle)) return static_cast<T*>(temporary);
    auto object = std::make_unique<T>();
    wrap(object.get(), handle);
    return static_cast<T*>(AddTemporary(typeid(T), handle, std::move(object), release));
}

}  // namespace qw::afx::objects
