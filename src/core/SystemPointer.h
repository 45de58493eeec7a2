#pragma once
// Every engine system is one object behind one process-wide pointer. Its
// setter deletes the object it replaces; its destroy function deletes the
// object and clears the pointer. These two helpers are that rule, once.

template <class T>
void replaceSystem(T*& slot, T* object)
{
    if (slot == object)
        return;
    T* old = slot;
    slot = object;
    delete old;
}

template <class T>
void destroySystem(T*& slot)
{
    T* old = slot;
    slot = nullptr;
    delete old;
}
