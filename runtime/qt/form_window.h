#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "runtime/form_types.h"

namespace qc {

// The borderless window. A press on its bare surface moves it, through the
// window manager where there is one and by following the cursor where not.
class FormWindow final : public QWidget {
public:
    // `close`: what a close asked for by the window manager does.
    FormWindow(const WindowSettings& settings, std::function<void()> close);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> close_;
    bool moveByAnyPoint_;
    std::optional<QPoint> grabOffset_;  // set while following the cursor
};

}  // namespace qc
