#pragma once

#include <QWidget>
#include <vector>

class QVariantAnimation;

namespace velorine {

// Pages side by side, one per viewport. animateToPage() slides across the pages in between and
// reports every page that reaches the centre on the way through pageChanged().
class PagedArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int animationMs = 250;

    explicit PagedArea(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int count() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int index) const;
    // The page nearest the centre.
    int currentIndex() const;

    void animateToPage(int index);
    void jumpToPage(int index);
    bool isAnimating() const;

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOffset(double offset);
    void place();
    int clamped(int index) const;

    std::vector<QWidget*> pages_;
    QVariantAnimation* animation_;
    double offset_ = 0; // in pages
    int reported_ = 0;
};

} // namespace velorine
