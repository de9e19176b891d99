#pragma once
// The paints the widgets of one window get, as the window system and Qt ask for them.
#include <QObject>
#include <QRect>
#include <string>
#include <vector>

class QWidget;

namespace rt::test {

// Watches one window's paints while it lives.
class Paints : public QObject {
public:
    explicit Paints(QWidget* window);
    ~Paints() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

    struct Paint {
        std::string control;   // the nearest named widget: a list's or box's viewport counts for its control
        QRect area;            // in the window
    };
    std::vector<Paint> painted;
    int count() const { return int(painted.size()); }

private:
    QWidget* window_;
};

} // namespace rt::test
