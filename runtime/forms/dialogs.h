#pragma once
// Who shows message and input boxes: Qt dialogs in the program, a script in tests.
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

// nullptr restores the Qt dialogs. The provider is not owned.
void setDialogProvider(DialogProvider* provider);
DialogProvider& dialogProvider();

} // namespace rt
