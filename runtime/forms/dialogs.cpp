/*
 * Shows modal message and input boxes and sounds the beep for the program. msgBox, inputBox and
 * beep pack their arguments and hand them to whatever provider the dialogs seam names at that
 * moment; the Qt provider here builds a dialog on the stack, blocks in exec() and turns the result
 * into a Windows answer code or a UTF-8 text. The byte limit on answers is applied both while the
 * user types and again on the way out.
 */
#include "runtime/forms/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "runtime/forms/events.h"
#include "runtime/forms/form_impl.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/seams.h"
#include "runtime/text/text.h"

namespace rt {

namespace {

QString qtext(const std::string& utf8)
{
    return QString::fromStdString(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

constexpr int kInputLimit = 64;   // Shift-JIS bytes

// A box is owned by the window it blocks, so that the window manager keeps it above that
// window: the form it names, else the one that has the keyboard. A named form that another form
// blocks (disabled, or under a running modal form) hands it to that one, or the box would open
// behind it.
QWidget* ownerOf(Form* named)
{
    QWidget* keyboard = detail::keyboardWindow();
    if (named && named->widget()) {
        // A blocked form still owns the box when no window of ours has the keyboard, so the
        // request falls back to the form it names.
        const bool blocked = !named->enabled() || detail::blockedByModal(static_cast<detail::FormImpl*>(named));
        return blocked && keyboard ? keyboard : named->widget();
    }
    return keyboard ? keyboard : QApplication::activeWindow();
}

class QtDialogs : public DialogProvider {
public:
    int message(const MessageRequest& req) override
    {
        QMessageBox box(ownerOf(req.owner));
        box.setText(qtext(req.text));
        box.setWindowTitle(QString::fromStdString(req.title));
        // Icon and buttons come out of one number by masking: style 36 is icon 32 (question) with
        // buttons 4 (Yes and No).
        switch (req.icon()) {
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        switch (req.buttons()) {
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        box.exec();
        auto* clicked = box.clickedButton();
        // A box closed without a button gives the mildest answer its buttons allow: OK for a plain
        // box, No for Yes/No, otherwise Cancel.
        switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Ok: return IDOK;
        default: return req.buttons() == MB_OK ? IDOK : req.buttons() == MB_YESNO ? IDNO : IDCANCEL;
        }
    }

    std::string input(const InputRequest& req) override
    {
        QDialog dlg(ownerOf(nullptr));
        dlg.setWindowTitle(QString::fromStdString(req.title));
        // The dialog becomes the parent of what its layout holds, so the label, the edit and the
        // buttons are deleted with it.
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(new QLabel(qtext(req.prompt)));
        // The default is cut here because textEdited reports only the user's typing, not text set
        // by code.
        auto* edit = new QLineEdit(QString::fromStdString(leftB(req.defaultText, kInputLimit)));
        layout->addWidget(edit);
        // The limit counts Shift-JIS bytes, not characters.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
            const std::string s = t.toStdString();
            // A full-width character takes two bytes: 32 of them fill the box, and a 33rd makes
            // 66, so the text is cut back from its end. The setText below does not emit
            // textEdited, so this handler does not call itself.
            if (lenB(s) > kInputLimit) {
                // Read before setText, which moves the cursor to the end; the old position is then
                // capped to the shortened text.
                const int pos = edit->cursorPosition();
                edit->setText(QString::fromStdString(leftB(s, kInputLimit)));
                edit->setCursorPosition(std::min(pos, int(edit->text().size())));
            }
        });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        // An empty answer confirmed with OK is a valid one, so cancelling needs a text of its own.
        if (dlg.exec() != QDialog::Accepted)
            return "\x1b";
        return edit->text().toStdString();
    }

    void beep() override { QApplication::beep(); }
};

} // namespace

DialogProvider& detail::qtDialogs()
{
    // Built at the first call and shared by all callers from then on.
    static QtDialogs qt;
    return qt;
}

DialogProvider& dialogProvider()
{
    // Asked anew for each box and not kept, so a change of provider counts from the next call.
    return seam::dialogs();
}

int msgBox(const std::string& text, int style, const std::string& title, Form* owner)
{
    MessageRequest req{text, title, style, owner};
    return dialogProvider().message(req);
}

std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText)
{
    std::string answer = dialogProvider().input({prompt, title, defaultText});
    // Holds the limit for a provider that does not cut its own answers; the cancel text passes
    // through unchanged.
    if (answer != "\x1b" && lenB(answer) > kInputLimit)
        answer = leftB(answer, kInputLimit);
    return answer;
}

void beep()
{
    dialogProvider().beep();
}

} // namespace rt
