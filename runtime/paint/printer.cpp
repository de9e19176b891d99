#include "runtime/paint/printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "runtime/error.h"
#include "runtime/paint/form_picture.h"

namespace rt {

namespace {

PrintDialogProvider* g_provider = nullptr;

QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }

QPageSize pageSize(Paper paper)
{
    return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::A5);
}

} // namespace

void setPrintDialogProvider(PrintDialogProvider* provider) { g_provider = provider; }

bool PdfPrintDialog::exec(QPrinter& printer, QWidget*)
{
    ++shown;
    const QPageLayout layout = printer.pageLayout();
    lastPaper = layout.pageSize().id() == QPageSize::A5 ? Paper::A5 : Paper::A4;
    lastPortrait = layout.orientation() == QPageLayout::Portrait;
    if (cancel)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path_));
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    const double m = margin_ / 1000.0;
    printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Inch);
    return true;
}

struct Printer::Impl {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    double scale = 1.0;           // device pixels per unit
    bool open = false;

    std::string face;
    int points = 10;
    bool bold = false;
    Rgb textColour{0, 0, 0};
    int penWidth = -1;            // -1: one device pixel

    double px(int units) const { return units * scale; }
    QPointF at(int x, int y) const { return QPointF(px(x), px(y)); }

    QFont font() const
    {
        QFont f(installedFace(face));
        f.setPointSizeF(points);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    QPen pen(Rgb colour, LineStyle style) const
    {
        QPen p(qcolour(colour));
        p.setWidthF(penWidth < 0 ? 1.0 : px(penWidth));
        p.setStyle(style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        p.setCapStyle(Qt::FlatCap);
        p.setJoinStyle(Qt::MiterJoin);
        return p;
    }

    bool toFile() const { return printer.outputFormat() == QPrinter::PdfFormat; }
};

Printer::Printer(Paper paper) : d(std::make_unique<Impl>())
{
    d->printer.setPageSize(pageSize(paper));
    d->printer.setPageOrientation(QPageLayout::Portrait);
}

Printer::~Printer()
{
    if (d->open)
        abort();
}

bool Printer::showDialog(QWidget* parent)
{
    if (g_provider)
        return g_provider->exec(d->printer, parent);
    QPrintDialog dialog(&d->printer, parent);
    // The whole prescription is one job: no page range, no selection, no collate choice.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

void Printer::beginDocument(const std::string& name)
{
    if (d->open)
        throw Error(ERR_PRINTER, "document already begun");
    d->printer.setDocName(QString::fromStdString(name));
    d->printer.setFullPage(false);
    if (d->toFile()) {
        const QString file = d->printer.outputFileName();
        if (file.isEmpty())
            throw Error(ERR_PRINTER, "no output file");
        const QFileInfo info(file);
        if (!info.absoluteDir().exists())
            throw Error(ERR_PATH, "folder not found: " + info.absolutePath().toStdString());
        if ((info.exists() && !info.isWritable()) || !QFileInfo(info.absolutePath()).isWritable())
            throw Error(ERR_ACCESS, "cannot write " + file.toStdString());
    } else if (!d->printer.isValid()) {
        throw Error(ERR_ACCESS, "printer not reachable: " + d->printer.printerName().toStdString());
    }
    if (!d->painter.begin(&d->printer))
        throw Error(d->toFile() ? ERR_ACCESS : ERR_PRINTER, "cannot begin the document");
    d->open = true;
    d->scale = d->printer.resolution() / 1000.0;
    d->painter.setBackgroundMode(Qt::TransparentMode);
}

void Printer::newPage()
{
    if (!d->open || !d->printer.newPage())
        throw Error(ERR_PRINTER, "cannot begin a page");
}

void Printer::endDocument()
{
    if (!d->open)
        return;
    d->open = false;
    if (!d->painter.end())
        throw Error(ERR_PRINTER, "cannot end the document");
}

void Printer::abort()
{
    if (!d->open)
        return;
    d->open = false;
    // Qt's CUPS engine cannot always withdraw a job; a file we can at least remove.
    d->printer.abort();
    d->painter.end();
    if (d->toFile())
        QFile::remove(d->printer.outputFileName());
}

bool Printer::active() const { return d->open; }

void Printer::setFontFace(const std::string& face) { d->face = face; }
void Printer::setFontSize(int points) { d->points = points; }
void Printer::setBold(bool on) { d->bold = on; }
void Printer::setTextColour(Rgb colour) { d->textColour = colour; }
void Printer::setPenWidth(int thousandths) { d->penWidth = thousandths; }

void Printer::text(int x, int y, const std::string& utf8)
{
    if (!d->open || utf8.empty())
        return;
    const QFont f = d->font();
    d->painter.setFont(f);
    const QFontMetricsF metrics(d->painter.font(), &d->printer);
    d->painter.setPen(qcolour(d->textColour));
    d->painter.drawText(QPointF(d->px(x), d->px(y) + metrics.ascent()), QString::fromStdString(utf8));
}

void Printer::line(int x1, int y1, int x2, int y2, Rgb colour, LineStyle style)
{
    if (!d->open)
        return;
    const QPen pen = d->pen(colour, style);
    if (x1 == x2 && y1 == y2) {
        // A line of one point still marks that point.
        const double w = pen.widthF();
        d->painter.fillRect(QRectF(d->px(x1) - w / 2, d->px(y1) - w / 2, w, w), qcolour(colour));
        return;
    }
    d->painter.setPen(pen);
    d->painter.setBrush(Qt::NoBrush);
    d->painter.drawLine(QLineF(d->at(x1, y1), d->at(x2, y2)));
}

void Printer::box(int x1, int y1, int x2, int y2, Rgb colour)
{
    if (!d->open)
        return;
    d->painter.setPen(d->pen(colour, LineStyle::Solid));
    d->painter.setBrush(Qt::NoBrush);
    d->painter.drawRect(QRectF(d->at(x1, y1), d->at(x2, y2)).normalized());
}

void Printer::fillBox(int x1, int y1, int x2, int y2, Rgb colour)
{
    if (!d->open)
        return;
    d->painter.setPen(d->pen(colour, LineStyle::Solid));
    d->painter.setBrush(qcolour(colour));
    d->painter.drawRect(QRectF(d->at(x1, y1), d->at(x2, y2)).normalized());
}

} // namespace rt
