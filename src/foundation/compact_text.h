/*
 * Wraps a reference-counted table handle in an interface much like that of std::string. Copying
 * adds a reference, moving hands the handle over and leaves the source empty, and destruction
 * gives the reference back. Reads go through str() to the stored text, while edits build a whole
 * new text and swap handles, so other holders of the old one see no change.
 */
#pragma once
// A read-mostly text that takes 4 bytes where it is held: a handle into one
// shared table of texts, 0 for the empty text. Meant for the names and notes of
// points, of which a document holds millions and most are empty. Copies share
// the stored text; changing a value stores a new text. Safe to copy and release
// from any thread.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

class TCompactText {
public:
    TCompactText() = default;
    // Explicit, so that a choice between a text and a std::string reads as a std::string.
    explicit TCompactText(std::string_view text) : id_(Store(text)) {}
    explicit TCompactText(const std::string& text) : id_(Store(text)) {}
    // The pointer must not be null, since its length is measured up to the terminator.
    explicit TCompactText(const char* text) : id_(Store(text)) {}
    TCompactText(const TCompactText& other) : id_(other.id_) { Retain(id_); }
    TCompactText(TCompactText&& other) noexcept : id_(std::exchange(other.id_, 0u)) {}
    ~TCompactText() { Release(id_); }

    TCompactText& operator=(const TCompactText& other) {
        // Retain comes before Release so that self-assignment works: a count of 1 goes to 2 and
        // back to 1. The other way round it would reach 0 and free the text still in use.
        Retain(other.id_);
        Release(std::exchange(id_, other.id_));
        return *this;
    }
    TCompactText& operator=(TCompactText&& other) noexcept {
        if (this != &other) Release(std::exchange(id_, std::exchange(other.id_, 0u)));
        return *this;
    }
    // The new text is stored in a temporary before the old handle is released, so the argument may
    // point into this object's own text.
    TCompactText& operator=(std::string_view text) { return *this = TCompactText(text); }
    TCompactText& operator=(const std::string& text) { return *this = TCompactText(text); }
    TCompactText& operator=(const char* text) { return *this = TCompactText(text); }

    // The reference, like the pointers and iterators taken from it below, lasts only while some
    // handle still holds this text; assigning to or clearing the last one ends it.
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    // Enough as a test because Store gives 0 for an empty text and never a table entry.
    bool empty() const { return id_ == 0; }
    std::size_t size() const { return str().size(); }
    std::size_t length() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    char operator[](std::size_t i) const { return str()[i]; }
    // As with std::string, front and back need a text that is not empty.
    char front() const { return str().front(); }
    char back() const { return str().back(); }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    template <class... A> std::size_t find(A&&... a) const { return str().find(std::forward<A>(a)...); }
    template <class... A> std::size_t rfind(A&&... a) const { return str().rfind(std::forward<A>(a)...); }
    template <class... A> std::string substr(A&&... a) const { return str().substr(std::forward<A>(a)...); }
    template <class... A> int compare(A&&... a) const { return str().compare(std::forward<A>(a)...); }
    bool starts_with(std::string_view prefix) const { return str().starts_with(prefix); }

    void clear() { Release(std::exchange(id_, 0u)); }
    // Each append copies the whole text into a new entry, so a long text is better built in a
    // std::string and assigned once.
    TCompactText& operator+=(std::string_view tail) { return *this = str() + std::string(tail); }
    TCompactText& operator+=(char c) { return *this = str() + c; }

    friend bool operator==(const TCompactText& a, const TCompactText& b) {
        // Equal handles settle it without reading the text. Different handles may still hold equal
        // texts, because Store does not look for an existing copy.
        return a.id_ == b.id_ || a.str() == b.str();
    }
    friend bool operator==(const TCompactText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const TCompactText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const TCompactText& a, const char* b) { return a.str() == b; }
    friend std::strong_ordering operator<=>(const TCompactText& a, const TCompactText& b) {
        return a.str() <=> b.str();
    }
    friend std::strong_ordering operator<=>(const TCompactText& a, const std::string& b) {
        return a.str() <=> b;
    }

    // Concatenation yields a std::string, so intermediate results take no table entries.
    friend std::string operator+(const TCompactText& a, std::string_view b) {
        return a.str() + std::string(b);
    }
    friend std::string operator+(const TCompactText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const TCompactText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const TCompactText& a, char b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const TCompactText& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const TCompactText& b) { return a + b.str(); }
    friend std::string operator+(char a, const TCompactText& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const TCompactText& b) { return std::move(a) + b.str(); }
    friend std::string operator+(const TCompactText& a, const TCompactText& b) { return a.str() + b.str(); }

    friend std::ostream& operator<<(std::ostream& out, const TCompactText& text);

private:
    // Returns a handle whose count is already 1, owned by the caller; it must not be retained
    // again for that first holder.
    static std::uint32_t Store(std::string_view text);
    static void Retain(std::uint32_t id);
    // Giving back the last reference frees the entry for reuse by a later Store, so each held
    // handle is released exactly once.
    static void Release(std::uint32_t id);

    std::uint32_t id_ = 0;
};
