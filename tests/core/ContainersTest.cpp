/*
 * Checks the project's containers in two ways: static assertions settle at compile time which
 * operations exist for which element types, and the tests check what the operations do. Deleting
 * operations exist only where the elements are pointers, and their tests count destructor runs
 * through a shared counter to see that an owned object is deleted once and a null is passed over.
 * Out-of-range indexes and absent values are expected to change nothing.
 */
#include "core/Containers.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Counts destructions so deleting containers can be checked.
struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() { ++*deaths; }
    // Points to a counter owned by the test, which must outlive the object. Several objects share
    // one counter, so it gives the total.
    int* deaths;
};

// Detects whether the pointer-only operations exist for an element type.
template <class C, class = void> struct HasDeleteMembers : std::false_type {
};
// Chosen when the expression inside decltype is valid, because void_t then gives void, the default
// of the second parameter. Otherwise the substitution fails quietly and the general template
// answers false. This works only if the member is missing from the class's interface; an error
// inside its body would stop the build instead.
template <class C>
struct HasDeleteMembers<C, std::void_t<decltype(std::declval<C&>().deleteMembers())>> : std::true_type {
};
template <class C, class = void> struct HasAdd : std::false_type {
};
// The same test for add, called with one value of the container's own element type.
template <class C>
struct HasAdd<C, std::void_t<decltype(std::declval<C&>().add(std::declval<typename C::value_type>()))>>
    : std::true_type {
};

static_assert(HasDeleteMembers<Array<int*>>::value, "pointer arrays delete their members");
static_assert(!HasDeleteMembers<Array<int>>::value, "value arrays cannot delete members");
static_assert(HasAdd<Array<int*>>::value, "pointer arrays fill null slots");
static_assert(!HasAdd<Array<int>>::value, "value arrays have no add");
static_assert(!HasDeleteMembers<LinkedList<String>>::value, "value lists cannot delete members");
static_assert(HasDeleteMembers<LinkedList<int*>>::value, "pointer lists delete their members");
static_assert(!HasDeleteMembers<AssociativeUniqueMap<int, int>>::value, "value maps cannot delete members");
static_assert(!HasDeleteMembers<AssociativeMap<int, int>>::value, "value multimaps cannot delete members");

TEST(ContainersTest, ArrayFind)
{
    // find gives the position of the first match, so 3 in {3, 5, 3} is at 0 and not at 2, and -1
    // stands for no match.
    struct Case {
        std::vector<int> items;
        int value;
        int index;
    } cases[] = {
        {{}, 3, -1},
        {{3, 5, 3}, 3, 0},
        {{3, 5, 3}, 5, 1},
        {{3, 5, 3}, 4, -1},
    };
    for (const Case& c : cases) {
        Array<int> array(c.items.begin(), c.items.end());
        EXPECT_EQ(array.find(c.value), c.index) << c.value;
    }
}

TEST(ContainersTest, ArrayRemovals)
{
    // remove takes out the first match only: {3, 5, 3} becomes {5, 3}. A value that is not there
    // leaves the array as it was.
    Array<int> array{3, 5, 3};
    array.remove(3);
    EXPECT_EQ(array, (Array<int>{5, 3}));
    array.remove(7);
    EXPECT_EQ(array, (Array<int>{5, 3}));

    Array<int> indexed{1, 2, 3, 4};
    indexed.removeAtIndex(1);
    EXPECT_EQ(indexed, (Array<int>{1, 3, 4}));
    // After the removal above the array has three elements, so 3 is one past the end. Both this
    // and a negative index are ignored.
    indexed.removeAtIndex(3);
    indexed.removeAtIndex(-1);
    EXPECT_EQ(indexed, (Array<int>{1, 3, 4}));
}

TEST(ContainersTest, ArrayAppends)
{
    Array<String> names{"a", "b"};
    EXPECT_FALSE(names.push_backUnique("a"));
    EXPECT_EQ(names, (Array<String>{"a", "b"}));
    EXPECT_TRUE(names.push_backUnique("c"));
    EXPECT_EQ(names, (Array<String>{"a", "b", "c"}));

    // Elements are checked one by one, also against those just added: c and a are present already,
    // d goes in once although it is listed twice, and e is new.
    names.push_backUnique(Array<String>{"c", "d", "d", "a", "e"});
    EXPECT_EQ(names, (Array<String>{"a", "b", "c", "d", "e"}));

    Array<int> numbers{1, 2};
    numbers.push_backArray(Array<int>{2, 3});
    EXPECT_EQ(numbers, (Array<int>{1, 2, 2, 3}));
    // The array is appended to itself, so it grows while it is also the source. The four original
    // elements must be copied exactly once, with storage that may move in between.
    numbers.push_backArray(numbers);
    EXPECT_EQ(numbers, (Array<int>{1, 2, 2, 3, 1, 2, 2, 3}));
}

TEST(ContainersTest, ArrayAddFillsTheFirstNullSlot)
{
    int p = 0, q = 0, r = 0;
    // Filling the hole leaves the other pointers at their indexes. Only an array without a null
    // grows.
    Array<int*> withHole{&p, nullptr, &q};
    withHole.add(&r);
    EXPECT_EQ(withHole, (Array<int*>{&p, &r, &q}));

    Array<int*> full{&p, &q};
    full.add(&r);
    EXPECT_EQ(full, (Array<int*>{&p, &q, &r}));

    EXPECT_FALSE(full.addUnique(&q));
    EXPECT_EQ(full.size(), 3u);
    // The null slot is reused here as well, so the size stays 1.
    Array<int*> unique{nullptr};
    EXPECT_TRUE(unique.addUnique(&p));
    EXPECT_EQ(unique, (Array<int*>{&p}));
}

TEST(ContainersTest, ArrayDeleteAtIndex)
{
    // The counter separates erasing from deleting: it stays 0 for the bad indexes and the null
    // slot, then goes to 1 and 2 as the real objects go.
    int deaths = 0;
    Array<Tracked*> array{new Tracked(&deaths), nullptr, new Tracked(&deaths)};
    array.deleteAtIndex(3); // past the end: nothing
    array.deleteAtIndex(-1);
    ASSERT_EQ(array.size(), 3u);
    array.deleteAtIndex(1); // null slot: erased, nothing deleted
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(array.size(), 2u);
    array.deleteAtIndex(0);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(array.size(), 1u);
    array.deleteMembers();
    EXPECT_EQ(deaths, 2);
}

TEST(ContainersTest, DeleteMembersSkipsNullsAndEmpties)
{
    int deaths = 0;
    Array<Tracked*> array{new Tracked(&deaths), nullptr, new Tracked(&deaths), nullptr};
    array.deleteMembers();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(array.empty());

    deaths = 0;
    LinkedList<Tracked*> list{nullptr, new Tracked(&deaths), nullptr};
    list.deleteMembers();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(list.empty());

    deaths = 0;
    AssociativeUniqueMap<int, Tracked*> unique;
    unique[1] = new Tracked(&deaths);
    unique[2] = nullptr;
    unique.deleteMembers();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(unique.empty());

    deaths = 0;
    // The comparison ignores case, so "a" and "A" are one key with two entries, and both objects
    // have to be deleted.
    AssociativeMap<String, Tracked*, NonCaseStringCompare> multi;
    multi.insert({"a", new Tracked(&deaths)});
    multi.insert({"A", new Tracked(&deaths)});
    multi.insert({"b", nullptr});
    EXPECT_EQ(multi.count("a"), 2u);
    multi.deleteMembers();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(multi.empty());
}

// An object that takes itself out of its owner's array when destroyed, as
// registries often do.
struct SelfRemoving {
    // Must still exist when the object is destroyed, as the destructor calls into it.
    Array<SelfRemoving*>* owner;
    ~SelfRemoving() { owner->remove(this); }
};

TEST(ContainersTest, DeleteMembersSurvivesDestructorsThatTouchTheArray)
{
    // A loop that deleted straight from the array would have the elements move under it, since
    // every destructor calls remove, and could skip some.
    Array<SelfRemoving*> array;
    for (int i = 0; i < 4; ++i)
        array.push_back(new SelfRemoving{&array});
    array.deleteMembers(); // each destructor sees an array without the members
    EXPECT_TRUE(array.empty());
}

TEST(ContainersTest, LinkedListOperations)
{
    LinkedList<int> list{3, 5, 3};
    EXPECT_TRUE(list.inList(5));
    EXPECT_FALSE(list.inList(4));
    EXPECT_FALSE(list.push_backUnique(5));
    EXPECT_TRUE(list.push_backUnique(4));
    EXPECT_EQ(list, (LinkedList<int>{3, 5, 3, 4}));
    list.remove(3); // the first one only
    EXPECT_EQ(list, (LinkedList<int>{5, 3, 4}));
    list.remove(9);
    EXPECT_EQ(list, (LinkedList<int>{5, 3, 4}));
}

TEST(ContainersTest, LinkedListDeleteMember)
{
    int deaths = 0;
    Tracked* first = new Tracked(&deaths);
    Tracked* second = new Tracked(&deaths);
    LinkedList<Tracked*> list{first, second};
    list.deleteMember(first);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list, (LinkedList<Tracked*>{second}));

    // An object the list does not hold is left alive, so the test has to delete it itself at the
    // end.
    Tracked* stranger = new Tracked(&deaths);
    list.deleteMember(stranger); // not in the list: nothing happens
    EXPECT_EQ(deaths, 1);
    list.deleteMembers();
    EXPECT_EQ(deaths, 2);
    delete stranger;
}

TEST(ContainersTest, StackPushStackReversesOntoTheReceiver)
{
    // Elements are popped from the source and pushed onto the receiver one at a time, which
    // empties the source and reverses the order: b moves first, so a ends on top.
    Stack<char> source;
    source.push('a');
    source.push('b');
    Stack<char> target;
    target.pushStack(source);
    EXPECT_TRUE(source.empty());
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target.top(), 'a');

    Stack<char> more;
    more.push('z');
    // From the bottom, target now holds b, a, x. After the move more holds z, x, a, b.
    target.push('x');
    more.pushStack(target); // x, a, b come off in that order
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more.top(), 'b');

    more.clear();
    EXPECT_TRUE(more.empty());
}

TEST(ContainersTest, BitArrayCopiesAreIndependent)
{
    // The copy must have storage of its own: bit 3 is carried over, but setting bit 4 in the copy
    // does not show in the original.
    BitArray bits(10, false);
    bits[3] = true;
    BitArray copy(bits);
    copy[4] = true;
    EXPECT_TRUE(copy[3]);
    EXPECT_FALSE(bits[4]);
    EXPECT_EQ(copy.size(), 10u);
}

} // namespace
