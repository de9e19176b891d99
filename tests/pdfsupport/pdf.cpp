/*
 * Runs the poppler tools pdftotext and pdftoppm as child processes and turns their output into
 * values a test can compare. The reader parses the bounding-box markup in order, scales it to
 * thousandths of an inch and hangs each word on the page opened last. The page queries then filter
 * those words by text or position; find returns pointers into the page's own vector, so the page
 * must outlive them and stay unchanged.
 */
#include "tests/pdfsupport/pdf.h"

#include <algorithm>
#include <regex>

#include <QApplication>
#include <QFile>
#include <QProcess>

namespace pdf {

namespace {

// A point is 1/72 inch, so a page 595 points wide comes out as about 8264 units.
constexpr double kUnitsPerPoint = 1000.0 / 72.0;

// The ampersand entity is replaced last: "&amp;lt;" must become "&lt;", and going first it would
// be turned on into "<".
std::string unescape(std::string s)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // The search resumes behind the character just put in, so a new "&" cannot start a second
        // match: "&amp;amp;" ends as "&amp;".
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::char_traits<char>::length(from), to);
    }
    return s;
}

std::string join(std::vector<const Word*> words)
{
    std::sort(words.begin(), words.end(), [](const Word* a, const Word* b) { return a->x < b->x; });
    std::string out;
    for (const Word* w : words) {
        if (!out.empty())
            out += ' ';
        out += w->text;
    }
    return out;
}

} // namespace

std::vector<const Word*> Page::find(const std::string& text) const
{
    std::vector<const Word*> out;
    for (const Word& w : words)
        if (w.text == text)
            out.push_back(&w);
    std::sort(out.begin(), out.end(), [](const Word* a, const Word* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    return out;
}

std::string Page::lineAt(double y, double tol) const
{
    std::vector<const Word*> hit;
    for (const Word& w : words)
        if (std::abs(w.y - y) <= tol)
            hit.push_back(&w);
    return join(hit);
}

std::string Page::textIn(double x1, double y1, double x2, double y2) const
{
    std::vector<const Word*> hit;
    for (const Word& w : words)
        if (w.x >= x1 && w.x <= x2 && w.y >= y1 && w.y <= y2)
            hit.push_back(&w);
    return join(hit);
}

std::vector<Page> read(const std::string& path, bool drawingOrder)
{
    QStringList args = {"-bbox", QString::fromStdString(path), "-"};
    if (drawingOrder)
        args.prepend("-raw");
    QProcess p;
    p.start("pdftotext", args);
    // waitForFinished also returns false when the tool could not be started, so a missing
    // pdftotext gives no pages, like a file it rejects.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const std::string xml = p.readAllStandardOutput().toStdString();

    static const std::regex pageRe(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex wordRe(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Page> pages;
    static const std::regex anyRe(R"re(<page [^>]*>|<word [^>]*>[^<]*</word>)re");
    // One pattern for both tags keeps them in document order, which is what assigns words to
    // pages.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), anyRe); it != std::sregex_iterator(); ++it) {
        // The match results point into this string, so it has to stay a named variable while they
        // are read.
        const std::string tag = it->str();
        std::smatch m;
        if (std::regex_match(tag, m, pageRe)) {
            Page page;
            page.width = std::stod(m[1]) * kUnitsPerPoint;
            page.height = std::stod(m[2]) * kUnitsPerPoint;
            pages.push_back(page);
        } else if (std::regex_match(tag, m, wordRe) && !pages.empty()) {
            Word w;
            w.x = std::stod(m[1]) * kUnitsPerPoint;
            w.y = std::stod(m[2]) * kUnitsPerPoint;
            w.right = std::stod(m[3]) * kUnitsPerPoint;
            w.bottom = std::stod(m[4]) * kUnitsPerPoint;
            w.text = unescape(m[5]);
            pages.back().words.push_back(std::move(w));
        }
    }
    return pages;
}

bool renderPng(const std::string& pdfPath, int page, const std::string& pngPath, int dpi)
{
    // With -singlefile pdftoppm appends ".png" itself: "sheet.png" is passed as "sheet", or the
    // result would be "sheet.png.png".
    std::string stem = pngPath;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    const QString n = QString::number(page);
    QProcess p;
    p.start("pdftoppm", {"-png", "-singlefile", "-r", QString::number(dpi), "-f", n, "-l", n,
                         QString::fromStdString(pdfPath), QString::fromStdString(stem)});
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFile::exists(QString::fromStdString(stem + ".png"));
}

void ensureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, hence the statics.
    static int argc = 1;
    static char name[] = "palvex-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace pdf
