#pragma once
// Before a register or a save writes: text the files cannot hold, and writes that could not be
// done, told to the user with the box or the file they concern; the form stays as typed.
#include <functional>
#include <string>
#include <vector>

namespace rt {
class Control;
class Form;
}

namespace palvex {

// A box whose text goes into a file, with the name the user knows it by.
struct NamedBox {
    rt::Control* box;
    std::string label;
};

// The first box holding a character CP932 cannot hold: a message naming the box and the
// character, and the focus on that box. True when one was found (nothing may be written).
bool refuseUnstorable(const std::vector<NamedBox>& boxes, rt::Form* owner = nullptr);
// The same for a value typed into an input box, named by `label`.
bool refuseUnstorableText(const std::string& text, const std::string& label, rt::Form* owner = nullptr);

// The first box whose text, trimmed, is longer than `limit` Shift-JIS bytes: a message naming
// the box and the limit, and the focus on that box. True when one was found (nothing may be
// written).
bool refuseTooLong(const std::vector<NamedBox>& boxes, int limit, rt::Form* owner = nullptr);

// Runs `write`, which writes `path`. When it fails, a message names the file (for a file whose
// last read failed: that it was left as it is) and false comes back; nothing else is undone.
// The message that `path` could not be read and so was left as it is.
void tellUnread(const std::string& path, rt::Form* owner = nullptr);

bool writtenOrTold(const std::string& path, const std::function<void()>& write, rt::Form* owner = nullptr);

} // namespace palvex
