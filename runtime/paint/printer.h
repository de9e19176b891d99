#pragma once
// The printer surface. One unit is 0.001 inch, y downwards, the origin at the top-left corner
// of the printable area. Text is placed by the top-left corner of its first character cell and
// paints only its glyphs; lines and boxes include both end points. The drawing state (face,
// size, weight, text colour, pen width) stays as last set, across operations and page breaks.
#include <memory>
#include <optional>
#include <string>

#include "runtime/forms/control_def.h"

class QPrinter;
class QWidget;

namespace rt {

enum class Paper { A4, A5 };
enum class LineStyle { Solid, Dotted };

// Beginning a document or a page failed for a cause other than a missing path (63) or
// denied access (75).
inline constexpr int ERR_PRINTER = 482;

// Whether the print system has a printer at all; without one the dialog offers only a file.
bool printerInstalled();

// The drawing operations a printed form uses; the printer implements them.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual void setFontFace(const std::string& face) = 0;   // "ＭＳ 明朝", "ＭＳ ゴシック", ...
    virtual void setFontSize(int points) = 0;                 // em height = points / 72 inch
    virtual void setBold(bool on) = 0;
    virtual void setTextColour(Rgb colour) = 0;               // texts only, never lines
    virtual void setPenWidth(int thousandths) = 0;            // until set: one device pixel

    virtual void text(int x, int y, const std::string& utf8) = 0;
    virtual void line(int x1, int y1, int x2, int y2, Rgb colour, LineStyle style = LineStyle::Solid) = 0;
    virtual void box(int x1, int y1, int x2, int y2, Rgb colour) = 0;       // outline only
    virtual void fillBox(int x1, int y1, int x2, int y2, Rgb colour) = 0;   // border and inside
};

class Printer : public PrintSurface {
public:
    // The system's default printer, the paper, portrait.
    explicit Printer(Paper paper);
    ~Printer() override;     // a document still open is discarded
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The print dialog (no page range, no selection): the printer and the copies are the
    // user's; the paper stays the preset one unless the user picked another; portrait.
    // False when the user cancels.
    bool showDialog(QWidget* parent = nullptr);
    // The paper the job prints on, as the dialog left it; nullopt for one that is neither A4
    // nor A5.
    std::optional<Paper> paper() const;
    // The name of that paper as the print dialog lists it ("B5", "Letter").
    std::string paperName() const;

    // Begins the document and its first page. Throws Error 63 (missing folder), 75 (printer
    // or file not reachable, a queue that takes no jobs) or ERR_PRINTER; nothing is begun then.
    void beginDocument(const std::string& name);
    void newPage();          // ends the page and begins the next; throws ERR_PRINTER
    // Ends the last page and hands the document over. Throws Error 75 when the print system
    // did not take the job (refused, scheduler gone): then nothing was queued.
    void endDocument();
    void abort();            // discards the document: nothing is printed, no file is left
    bool active() const;

    void setFontFace(const std::string& face) override;
    void setFontSize(int points) override;
    void setBold(bool on) override;
    void setTextColour(Rgb colour) override;
    void setPenWidth(int thousandths) override;

    void text(int x, int y, const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Rgb colour, LineStyle style = LineStyle::Solid) override;
    void box(int x1, int y1, int x2, int y2, Rgb colour) override;
    void fillBox(int x1, int y1, int x2, int y2, Rgb colour) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rt
