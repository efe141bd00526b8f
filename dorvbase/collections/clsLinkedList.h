// clsLinkedList.h
// A doubly linked list of item pointers that only ever grows at its end; the PGN file object
// keeps the games it reads in one. Users walk it from First() along Next().
#pragma once

// One link; destroying it leaves the item alone.
template <class T>
class clsLinkedNode {
public:
    virtual ~clsLinkedNode() = default;

    clsLinkedNode* Previous() const { return previous_; }
    clsLinkedNode* Next() const { return next_; }
    T* Item() const { return item_; }

private:
    template <class>
    friend class clsLinkedList;

    explicit clsLinkedNode(T* item) : item_(item) {}

    clsLinkedNode* previous_ = nullptr;  // null for the first node
    clsLinkedNode* next_ = nullptr;      // null for the last node
    T* item_;
};

template <class T>
class clsLinkedList {
public:
    // An owning list deletes its items when it is destroyed.
    explicit clsLinkedList(bool own = true) : own_(own) {}
    virtual ~clsLinkedList();
    clsLinkedList(const clsLinkedList&) = delete;
    clsLinkedList& operator=(const clsLinkedList&) = delete;

    // Appends a node holding item (null allowed) and returns it.
    clsLinkedNode<T>* Append(T* item);
    // Removes every node; an owning list deletes the items too.
    void Clear();

    clsLinkedNode<T>* First() const { return first_; }
    clsLinkedNode<T>* Last() const { return last_; }
    int Count() const { return count_; }
    bool IsOwner() const { return own_; }

private:
    bool own_;                           // items are deleted with the list
    clsLinkedNode<T>* first_ = nullptr;  // null when empty
    clsLinkedNode<T>* last_ = nullptr;   // null when empty
    int count_ = 0;
};

// ---------------------------------------------------------------- implementation

template <class T>
clsLinkedList<T>::~clsLinkedList() {
    Clear();
}

template <class T>
void clsLinkedList<T>::Clear() {
    for (clsLinkedNode<T>* node = first_; node;) {
        clsLinkedNode<T>* next = node->next_;
        if (own_) delete node->item_;
        delete node;
        node = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

template <class T>
clsLinkedNode<T>* clsLinkedList<T>::Append(T* item) {
    auto* node = new clsLinkedNode<T>(item);
    node->previous_ = last_;
    if (last_) last_->next_ = node;
    last_ = node;
    if (count_ == 0) first_ = node;
    ++count_;
    return node;
}
