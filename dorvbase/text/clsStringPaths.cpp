// clsStringPaths.cpp
// Paths and file names as plain text (joining, directory, name, extension, separators,
// safe-name checks) and the two virtuals that load a whole file into a string and save it.
#include "dorvbase/text/clsString.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/Ascii.h"

namespace dorvbase {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Separators of the last name: a directory separator or a drive colon.
bool EndsDirectory(char c) {
    return IsSeparator(c) || c == ':';
}

// Control bytes, blank, DEL, 8-bit bytes and the characters no file system takes.
bool IsUnsafeNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 33 || b > 126 || c == '"' || c == '*' || c == '?' || c == '|' || c == '`';
}

// Start of the last name: the byte after the last '/', '\' or ':'.
int LastNameStart(const char* text, int length) {
    for (int i = length; i > 0; --i)
        if (EndsDirectory(text[i - 1])) return i;
    return 0;
}

// A leading separator, a drive prefix ("C:") or a NUL: the text names no relative path.
bool LeavesRelativePath(const char* text, int length) {
    if (length == 0) return false;
    if (IsSeparator(text[0])) return true;
    if (length >= 2 && IsAsciiAlpha(text[0]) && text[1] == ':') return true;
    return std::memchr(text, 0, length) != nullptr;
}

// A component that is exactly "..", between separators or the ends of the text.
bool HasParentComponent(const char* text, int length) {
    for (int i = 0; i + 1 < length; ++i) {
        if (text[i] != '.' || text[i + 1] != '.') continue;
        const bool startsComponent = i == 0 || IsSeparator(text[i - 1]);
        const bool endsComponent = i + 2 == length || IsSeparator(text[i + 2]);
        if (startsComponent && endsComponent) return true;
    }
    return false;
}

// A name with a NUL inside would open another file than the one named.
bool IsUsableFileName(const clsString& name) {
    return !name.IsEmpty() && std::memchr(name.Buffer(), 0, name.Length()) == nullptr;
}

}  // namespace

// ---------------------------------------------------------------- joining

clsString& clsString::AddPath(const clsString& base) {
    if (!base.IsEmpty()) {
        int baseLength = base.length_;
        if (IsSeparator(base.buffer_[baseLength - 1])) --baseLength;
        const int skip = length_ > 0 && IsSeparator(buffer_[0]) ? 1 : 0;
        clsString joined(base.buffer_, baseLength);
        joined.AddChar('/');
        joined.Add(buffer_ + skip, length_ - skip);
        for (int i = 0; i < joined.length_; ++i)
            if (joined.buffer_[i] == '\\') joined.buffer_[i] = '/';
        *this = joined;
    }
    if (length_ > 0 && IsSeparator(buffer_[length_ - 1])) Truncate(length_ - 1);
    return *this;
}

clsString clsString::MergePaths(const clsString& dir, const clsString& name) {
    clsString path(name);
    path.AddPath(dir);
    return path;
}

clsString& clsString::AddFileName(const clsString& name) {
    clsString path(name);
    path.AddPath(*this);
    return *this = path;
}

// ---------------------------------------------------------------- parts

clsString clsString::GetPath(char sep) const {
    const char other = sep == '/' ? '\\' : '/';
    clsString path(*this);
    for (int i = 0; i < path.length_; ++i)
        if (path.buffer_[i] == other) path.buffer_[i] = sep;
    if (path.length_ > 0 && path.buffer_[path.length_ - 1] == sep)
        return path.Truncate(path.length_ - 1);
    for (int i = path.length_ - 1; i >= 0; --i)
        if (path.buffer_[i] == sep) return path.Truncate(i);
    return clsString();
}

clsString clsString::GetFileName(bool bWithExtension) const {
    const int start = LastNameStart(buffer_, length_);
    int end = length_;
    if (!bWithExtension) {
        // The last '.' of the name ends it; a name that starts with '.' is all extension.
        for (int i = length_ - 1; i >= start; --i) {
            if (buffer_[i] == '.') {
                end = i;
                break;
            }
        }
    }
    return clsString(buffer_ + start, end - start);
}

clsString clsString::GetFileExtension() const {
    for (int i = length_ - 1; i >= 0; --i)
        if (buffer_[i] == '.') return clsString(buffer_ + i + 1, length_ - i - 1);
    return *this;
}

clsString& clsString::ReplaceFileExtension(const clsString& ext) {
    for (int i = length_ - 1; i >= 0; --i) {
        if (buffer_[i] == '.') {
            Truncate(i);
            break;
        }
    }
    if (ext.IsEmpty()) return *this;
    if (ext.buffer_[0] != '.') AddChar('.');
    return *this += ext;
}

// ---------------------------------------------------------------- separators

clsString clsString::WPath() const {
    clsString path(*this);
    for (int i = 0; i < path.length_; ++i)
        if (path.buffer_[i] == '/') path.buffer_[i] = '\\';
    return path;
}

clsString clsString::XPath() const {
    clsString path(*this);
    for (int i = 0; i < path.length_; ++i)
        if (path.buffer_[i] == '\\') path.buffer_[i] = '/';
    return path;
}

// ---------------------------------------------------------------- safe names

bool clsString::IsSafeFileName() const {
    if (LeavesRelativePath(buffer_, length_) || HasParentComponent(buffer_, length_)) return false;
    for (int i = LastNameStart(buffer_, length_); i < length_; ++i)
        if (IsUnsafeNameByte(buffer_[i])) return false;
    return true;
}

clsString& clsString::SetThisAsSafeFileName() {
    for (int i = LastNameStart(buffer_, length_); i < length_; ++i)
        if (IsUnsafeNameByte(buffer_[i])) buffer_[i] = '-';
    return *this;
}

clsString& clsString::ValidateRelativePath() {
    bool unsafe = LeavesRelativePath(buffer_, length_);
    for (int i = 0; !unsafe && i + 1 < length_; ++i) {
        const char c = buffer_[i];
        unsafe = c == buffer_[i + 1] && (c == '.' || IsSeparator(c));
    }
    if (unsafe) ClearExt(true, false);
    return *this;
}

// ---------------------------------------------------------------- whole files

int clsString::LoadFromFile(const clsString& fileName) {
    ClearExt(true, false);
    if (!IsUsableFileName(fileName) || !platform::IsRegularFile(fileName.c_str())) return 0;
    const FilePtr file(platform::OpenFile(fileName.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file.get());
    if (size <= 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return 0;
    try {
        Realloc(static_cast<int>(size), false, false);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (std::fread(buffer_, 1, size, file.get()) != static_cast<std::size_t>(size)) {
        ClearExt(true, false);
        return 0;
    }
    length_ = static_cast<int>(size);
    buffer_[length_] = 0;
    return length_;
}

bool clsString::SaveToFile(const clsString& fileName, bool bOverwrite) const {
    if (!IsUsableFileName(fileName)) return false;
    std::FILE* file = platform::OpenFile(fileName.c_str(), bOverwrite ? "wb" : "ab+");
    if (!file) return false;
    // An append that fails part way (a full disk) is cut back to where it began, so that the
    // file never ends in a part of the text. Unbuffered, it has nothing left to write at the
    // close, and the whole text goes out in one write.
    platform::FileIdentity before;
    const bool cutBack = !bOverwrite && length_ > 0 &&
                         std::setvbuf(file, nullptr, _IONBF, 0) == 0 &&
                         platform::GetFileIdentity(file, before);
    bool written =
        length_ > 0 && std::fwrite(buffer_, 1, length_, file) == static_cast<std::size_t>(length_);
    if (!written && cutBack) platform::CutFile(file, before.size);
    // Overwriting, the data may still sit in the stream's buffer: a full disk shows only when
    // it is flushed.
    if (std::fclose(file) != 0) written = false;
    return written;
}

}  // namespace dorvbase
