#pragma once
// A printed PDF read back with `pdftotext -bbox`: each page with its words and their boxes,
// in thousandths of an inch from the page's top-left corner (printer units plus the margin).
#include <string>
#include <vector>

namespace pdf {

struct Word {
    std::string text;
    double x = 0, y = 0, right = 0, bottom = 0;
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;

    // Words equal to `text`, top to bottom, left to right.
    std::vector<const Word*> find(const std::string& text) const;
    // The words whose top lies within `tol` of y, left to right, joined by one blank.
    std::string lineAt(double y, double tol = 30) const;
    // The words whose top-left corner lies in the rectangle, joined as lineAt does.
    std::string textIn(double x1, double y1, double x2, double y2) const;
};

// Every page of the file; an unreadable file gives no pages. Words come in reading order, or
// in `drawingOrder` as the file draws them.
std::vector<Page> read(const std::string& path, bool drawingOrder = false);

// Renders page `page` (from 1) to `pngPath` at `dpi`; false when pdftoppm fails.
bool renderPng(const std::string& pdfPath, int page, const std::string& pngPath, int dpi = 100);

// The Qt application the printer needs, made once for the test program.
void ensureApplication();

} // namespace pdf
