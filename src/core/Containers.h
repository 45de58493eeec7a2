#pragma once
// The engine's container templates: the standard containers plus the few
// operations game code uses everywhere (linear search, unique append, removal
// by value, deleting owned pointers). No locking, no notifications.
//
// A container of pointers does not own what it points at; an owner that does
// frees it with deleteMembers. The pointer-only operations exist only when the
// element (or mapped value) type is a pointer. Those that delete take the
// pointers out of the container before deleting, so a destructor that looks at
// the container sees it already without them.
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <stack>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> class Array : public std::vector<T> {
    template <class U> using IfPointer = std::enable_if_t<std::is_pointer<U>::value, int>;

  public:
    using std::vector<T>::vector;

    // Index of the first element equal to value, -1 when none.
    int find(const T& value) const
    {
        for (size_t i = 0; i < this->size(); ++i)
            if ((*this)[i] == value)
                return static_cast<int>(i);
        return -1;
    }

    bool push_backUnique(const T& value)
    {
        if (find(value) != -1)
            return false;
        this->push_back(value);
        return true;
    }

    void push_backUnique(const Array<T>& other)
    {
        // Index loop: other may be this array.
        for (size_t i = 0; i < other.size(); ++i)
            push_backUnique(T(other[i]));
    }

    void push_backArray(const Array<T>& other)
    {
        if (&other == this) {
            Array<T> copy(other);
            this->insert(this->end(), copy.begin(), copy.end());
            return;
        }
        this->insert(this->end(), other.begin(), other.end());
    }

    // Removes the first element equal to value; later duplicates stay.
    void remove(const T& value)
    {
        int at = find(value);
        if (at != -1)
            removeAtIndex(at);
    }

    // Out-of-range indices are ignored.
    void removeAtIndex(int i)
    {
        if (i >= 0 && static_cast<size_t>(i) < this->size())
            this->erase(this->begin() + i);
    }

    // Stores the pointer in the first null slot, or appends it.
    template <class U = T, IfPointer<U> = 0> void add(T pointer)
    {
        for (T& slot : *this) {
            if (slot == nullptr) {
                slot = pointer;
                return;
            }
        }
        this->push_back(pointer);
    }

    template <class U = T, IfPointer<U> = 0> bool addUnique(T pointer)
    {
        if (find(pointer) != -1)
            return false;
        add(pointer);
        return true;
    }

    // Deletes the object in slot i (when not null) and erases the slot.
    template <class U = T, IfPointer<U> = 0> void deleteAtIndex(int i)
    {
        if (i < 0 || i >= static_cast<int>(this->size()))
            return;
        T object = (*this)[i];
        this->erase(this->begin() + i);
        delete object;
    }

    template <class U = T, IfPointer<U> = 0> void deleteMembers()
    {
        std::vector<T> taken;
        taken.swap(*this);
        for (T object : taken)
            delete object;
    }
};

template <class T> class LinkedList : public std::list<T> {
    template <class U> using IfPointer = std::enable_if_t<std::is_pointer<U>::value, int>;

  public:
    using std::list<T>::list;

    bool inList(const T& value) const
    {
        for (const T& element : *this)
            if (element == value)
                return true;
        return false;
    }

    bool push_backUnique(const T& value)
    {
        if (inList(value))
            return false;
        this->push_back(value);
        return true;
    }

    // Removes the first element equal to value only (std::list::remove would
    // remove them all).
    void remove(const T& value)
    {
        for (auto it = this->begin(); it != this->end(); ++it) {
            if (*it == value) {
                this->erase(it);
                return;
            }
        }
    }

    // Removes the first element equal to pointer and deletes its object.
    template <class U = T, IfPointer<U> = 0> void deleteMember(T pointer)
    {
        for (auto it = this->begin(); it != this->end(); ++it) {
            if (*it == pointer) {
                T object = *it;
                this->erase(it);
                delete object;
                return;
            }
        }
    }

    template <class U = T, IfPointer<U> = 0> void deleteMembers()
    {
        std::list<T> taken;
        taken.swap(*this);
        for (T object : taken)
            delete object;
    }
};

template <class K, class V, class Cmp = std::less<K>>
class AssociativeUniqueMap : public std::map<K, V, Cmp> {
    template <class U> using IfPointer = std::enable_if_t<std::is_pointer<U>::value, int>;

  public:
    using std::map<K, V, Cmp>::map;

    // Deletes every non-null value in key order, then leaves the map empty.
    template <class U = V, IfPointer<U> = 0> void deleteMembers()
    {
        std::map<K, V, Cmp> taken;
        taken.swap(*this);
        for (auto& entry : taken)
            delete entry.second;
    }
};

template <class K, class V, class Cmp = std::less<K>> class AssociativeMap : public std::multimap<K, V, Cmp> {
    template <class U> using IfPointer = std::enable_if_t<std::is_pointer<U>::value, int>;

  public:
    using std::multimap<K, V, Cmp>::multimap;

    // Deletes every non-null value in key order, then leaves the map empty.
    template <class U = V, IfPointer<U> = 0> void deleteMembers()
    {
        std::multimap<K, V, Cmp> taken;
        taken.swap(*this);
        for (auto& entry : taken)
            delete entry.second;
    }
};

template <class T> class Stack : public std::stack<T, std::deque<T>> {
  public:
    using std::stack<T, std::deque<T>>::stack;

    void clear()
    {
        while (!this->empty())
            this->pop();
    }

    // Moves other's elements here one by one from its top, so they end up in
    // reverse order on top of this stack and other ends empty.
    void pushStack(Stack<T>& other)
    {
        if (&other == this)
            return;
        while (!other.empty()) {
            this->push(std::move(other.top()));
            other.pop();
        }
    }
};

class BitArray : public std::vector<bool> {
  public:
    using std::vector<bool>::vector;
};
