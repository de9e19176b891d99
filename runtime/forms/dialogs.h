#pragma once
// Who shows message and input boxes (the dialogs seam, runtime/seams.h): Qt's dialogs.
#include <string>

namespace rt {

class Form;

struct MessageRequest {
    std::string text;      // CR LF between lines
    std::string title;
    int style = 0;         // MsgStyle bits: buttons | icon
    Form* owner = nullptr;
    int buttons() const { return style & 0x0f; }
    int icon() const { return style & 0xf0; }
};

struct InputRequest {
    std::string prompt;
    std::string title;
    std::string defaultText;
};

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    virtual int message(const MessageRequest& req) = 0;          // IDOK, IDCANCEL, IDYES, IDNO
    virtual std::string input(const InputRequest& req) = 0;      // "\x1b" when cancelled
    virtual void beep() = 0;
};

// The one that shows them now.
DialogProvider& dialogProvider();

namespace detail {
// Qt's message and input boxes.
DialogProvider& qtDialogs();
}

} // namespace rt
