#include "runtime/paint/printer.h"
#include "runtime/paint/print_dialog.h"
#include "runtime/seams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

#include <cups/cups.h>

#include "runtime/error.h"
#include "runtime/paint/form_picture.h"

namespace rt {

namespace {

QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }

QPageSize pageSize(Paper paper)
{
    return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::A5);
}

// Qt's dialog, watched for what it does not keep: the paper the user picked in the printer's
// properties. Once the properties have been opened, Qt's accept leaves the queue's default
// paper on the printer, in place both of the preset one and of the user's pick.
class QtPrintDialog final : public QObject {
public:
    bool exec(QPrinter& printer, QWidget* parent)
    {
        QPrintDialog dialog(&printer, parent);
        dialog_ = &dialog;
        // The whole prescription is one job: no page range, no selection, no collate choice.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        if (QWidget* range = dialog.findChild<QWidget*>("gbPrintRange"))
            range->hide();
        qApp->installEventFilter(this);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        qApp->removeEventFilter(this);
        dialog_ = nullptr;
        return accepted;
    }
    // The paper picked in the properties and confirmed there: nullopt when none was, an
    // invalid size for a custom one, which Qt keeps.
    const std::optional<QPageSize>& pickedPaper() const { return picked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !inDialog(watched))
            return false;
        // Qt shows its page range (pages, odd or even) whatever the options say, and passes
        // it to CUPS: it goes as soon as Qt has shown it.
        if (watched->objectName() == u"gbPrintRange")
            QMetaObject::invokeMethod(static_cast<QWidget*>(watched), &QWidget::hide, Qt::QueuedConnection);
        else if (auto* box = qobject_cast<QDialog*>(watched))
            watchProperties(box);
        return false;
    }

private:
    bool inDialog(const QObject* o) const
    {
        for (o = o->parent(); o; o = o->parent())
            if (o == dialog_)
                return true;
        return false;
    }

    void watchProperties(QDialog* properties)
    {
        auto* combo = properties->findChild<QComboBox*>("pageSizeCombo");
        if (!combo)
            return;
        connect(combo, &QComboBox::activated, this, &QtPrintDialog::paperPicked, Qt::UniqueConnection);
        connect(properties, &QDialog::finished, this, &QtPrintDialog::propertiesClosed, Qt::UniqueConnection);
    }
    void paperPicked() { picking_ = true; }
    void propertiesClosed(int result)
    {
        auto* combo = sender()->findChild<QComboBox*>("pageSizeCombo");
        if (result == QDialog::Accepted && picking_ && combo)
            picked_ = combo->currentData().value<QPageSize>();
        picking_ = false;
    }

    QPrintDialog* dialog_ = nullptr;
    bool picking_ = false;
    std::optional<QPageSize> picked_;
};

// The queue Qt's CUPS engine sends to is named "queue" or "queue/instance".
struct QueueName {
    QByteArray name, instance;
    explicit QueueName(const QString& printerName)
    {
        const qsizetype slash = printerName.indexOf(u'/');
        name = printerName.left(slash).toLocal8Bit();
        if (slash >= 0)
            instance = printerName.mid(slash + 1).toLocal8Bit();
    }
};

// Why the queue would not take a job now; empty when it would. A stopped queue that accepts
// jobs keeps them until it is started again, as CUPS intends: that is no refusal.
std::string queueRefusal(const QString& printerName)
{
    const QueueName q(printerName);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, q.name.constData(),
                                         q.instance.isEmpty() ? nullptr : q.instance.constData());
    if (!dest)
        return "printer not reachable: " + printerName.toStdString() + ": " + cupsLastErrorString();
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && std::string(accepting) == "false";
    cupsFreeDests(1, dest);
    return refuses ? "printer not accepting jobs: " + printerName.toStdString() : std::string();
}

// Qt hands the finished document to CUPS and keeps no result: the submission's outcome is the
// last one libcups recorded on this thread.
std::string submissionFailure()
{
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST)
        return {};
    return std::string("the print system did not take the job: ") + cupsLastErrorString();
}

// Qt's CUPS engine cannot withdraw a document: ending the painter, which nothing avoids, sends
// whatever was drawn. A copy count of 0 makes the scheduler refuse the job, so no part of a
// failed job is printed before the user tries again.
void spoilSubmission(QPrinter& printer)
{
    const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);   // Qt's own key
    printer.printEngine()->setProperty(QPrintEngine::PPK_CopyCount, 1);        // Qt adds no other count
    QStringList options = printer.printEngine()->property(cupsOptions).toStringList();
    options << "copies" << "0";
    printer.printEngine()->setProperty(cupsOptions, options);
}

} // namespace

namespace detail {

bool qtPrintDialog(QPrinter& printer, QWidget* parent, bool& paperChosen)
{
    QtPrintDialog dialog;
    if (!dialog.exec(printer, parent))
        return false;
    paperChosen = dialog.pickedPaper().has_value();
    if (paperChosen && dialog.pickedPaper()->isValid())
        printer.setPageSize(*dialog.pickedPaper());
    return true;
}

bool systemHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

} // namespace detail

bool printerInstalled()
{
    return seam::printerInstalled();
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
    // The face the painter holds and its ascent, kept until the face, size or weight changes:
    // a form sets them a few times and draws many texts.
    bool fontApplied = false;
    double ascent = 0;

    double px(int units) const { return units * scale; }
    QPointF at(int x, int y) const { return QPointF(px(x), px(y)); }

    void applyFont()
    {
        if (fontApplied)
            return;
        painter.setFont(font());
        ascent = QFontMetricsF(painter.font(), &printer).ascent();
        fontApplied = true;
    }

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
    const QPageSize preset = d->printer.pageLayout().pageSize();
    bool chosen = false;
    if (!seam::printDialog(d->printer, parent, chosen))
        return false;
    if (!chosen)
        d->printer.setPageSize(preset);
    d->printer.setPageOrientation(QPageLayout::Portrait);
    // A range Qt kept from an earlier job would print part of this one.
    d->printer.setPrintRange(QPrinter::AllPages);
    return true;
}

std::optional<Paper> Printer::paper() const
{
    const QPageSize size = d->printer.pageLayout().pageSize();
    for (Paper paper : {Paper::A4, Paper::A5})
        if (size.isEquivalentTo(pageSize(paper)))
            return paper;
    return std::nullopt;
}

std::string Printer::paperName() const
{
    return d->printer.pageLayout().pageSize().name().toStdString();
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
    } else if (const std::string refusal = queueRefusal(d->printer.printerName()); !refusal.empty()) {
        throw Error(ERR_ACCESS, refusal);
    }
    if (!d->painter.begin(&d->printer))
        throw Error(d->toFile() ? ERR_ACCESS : ERR_PRINTER, "cannot begin the document");
    d->open = true;
    d->fontApplied = false;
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
    if (!d->toFile())
        if (const std::string failure = submissionFailure(); !failure.empty())
            throw Error(ERR_ACCESS, failure);
}

void Printer::abort()
{
    if (!d->open)
        return;
    d->open = false;
    d->printer.abort();
    if (!d->toFile())
        spoilSubmission(d->printer);
    d->painter.end();
    if (d->toFile())
        QFile::remove(d->printer.outputFileName());
}

bool Printer::active() const { return d->open; }

void Printer::setFontFace(const std::string& face)
{
    d->fontApplied = d->fontApplied && face == d->face;
    d->face = face;
}

void Printer::setFontSize(int points)
{
    d->fontApplied = d->fontApplied && points == d->points;
    d->points = points;
}

void Printer::setBold(bool on)
{
    d->fontApplied = d->fontApplied && on == d->bold;
    d->bold = on;
}
void Printer::setTextColour(Rgb colour) { d->textColour = colour; }
void Printer::setPenWidth(int thousandths) { d->penWidth = thousandths; }

void Printer::text(int x, int y, const std::string& utf8)
{
    if (!d->open || utf8.empty())
        return;
    d->applyFont();
    d->painter.setPen(qcolour(d->textColour));
    d->painter.drawText(QPointF(d->px(x), d->px(y) + d->ascent), QString::fromStdString(utf8));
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
