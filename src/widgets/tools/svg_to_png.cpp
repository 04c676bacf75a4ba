// Renders one SVG drawing to a PNG of the given size, keeping its aspect ratio and a transparent
// background. Used at build time to turn the drawings of assets/ into the bundled images.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << "usage: velorine_svg_to_png <in.svg> <out.png> <width> <height>\n";
        return 2;
    }
    bool widthOk = false;
    bool heightOk = false;
    const QSize size(args[3].toInt(&widthOk), args[4].toInt(&heightOk));
    if (!widthOk || !heightOk || size.isEmpty()) {
        err << "invalid size " << args[3] << "x" << args[4] << "\n";
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        err << "cannot read " << args[1] << "\n";
        return 1;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    if (!image.save(args[2], "PNG")) {
        err << "cannot write " << args[2] << "\n";
        return 1;
    }
    return 0;
}
