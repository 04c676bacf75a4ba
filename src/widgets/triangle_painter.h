#pragma once

// Filled triangles used as the pointers of pop-up pickers. Each fills the whole area it is given:
// TrianglePainter points down (corners top left, bottom centre, top right), UpTrianglePainter points up
// (corners bottom left, top centre, bottom right). White unless told otherwise, to match a white list.

#include <QColor>
#include <QPolygonF>
#include <QWidget>

namespace velorine {

class TrianglePainter : public QWidget
{
    Q_OBJECT

public:
    explicit TrianglePainter(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    virtual QPolygonF corners() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};

class UpTrianglePainter : public TrianglePainter
{
    Q_OBJECT

public:
    explicit UpTrianglePainter(QWidget* parent = nullptr);

    QPolygonF corners() const override;
};

} // namespace velorine
