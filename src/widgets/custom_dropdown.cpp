/*
 * Implements a select field: a FieldFrame showing the chosen text with a chevron, and a pop-up
 * list built anew each time the menu opens. A press on the frame or an opening key calls openMenu.
 * A row click, or Enter or Space caught by the event filter, goes through choose, which closes the
 * menu, shows the value and calls chosen. refreshFrame keeps the frame's floated and active looks
 * in step with the selection, the focus and the open menu.
 */
#include "widgets/custom_dropdown.h"

#include "widgets/app_constants.h"
#include "widgets/field_frame.h"
#include "widgets/glyphs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace velorine {
namespace {

constexpr int kRowHeight = 40;

} // namespace

// A menu row: the entry's text with room on the left, the current row on a tint of the accent.
class MenuRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Theme& theme = themeOf(option.palette);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor wash = theme.accent;
        if (option.state & QStyle::State_Selected) {
            // The selected row gets a stronger tint than a hovered one: 14% accent, or 30% in the
            // dark theme, against 7% for hover.
            wash.setAlphaF(theme.dark ? 0.30 : 0.14);
            painter->fillRect(option.rect, wash);
        } else if (option.state & QStyle::State_MouseOver) {
            wash.setAlphaF(0.07);
            painter->fillRect(option.rect, wash);
        }
        QFont font = option.font;
        font.setPixelSize(15);
        painter->setFont(font);
        painter->setPen(theme.text);
        const QRect textBox = option.rect.adjusted(14, 0, -14, 0);
        painter->drawText(
            textBox, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textBox.width()));
        painter->restore();
    }
};

// The pop-up holding the menu's list, outlined so that it stands out from the page.
class MenuPopup : public QWidget
{
public:
    explicit MenuPopup(QWidget* owner)
        : QWidget(owner, Qt::Popup)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Theme& theme = themeOf(this);
        painter.fillRect(rect(), theme.fieldFill);
        painter.setPen(theme.dark ? theme.accent : theme.divider.darker(110));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// The chevron at the end of the field; drawn only, clicks go to the field.
class Chevron : public QWidget
{
public:
    explicit Chevron(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(24, 24);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintGlyph(painter, Glyph::ChevronDown, QRectF(rect()), themeOf(this).secondaryText);
    }
};

DropdownBase::DropdownBase(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_frame(new FieldFrame(label, this))
    , m_value(new QLabel(m_frame))
    , m_chevron(new Chevron(m_frame))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    m_frame->setCursor(Qt::PointingHandCursor);

    QFont valueFont = m_value->font();
    valueFont.setPixelSize(15);
    m_value->setFont(valueFont);
    // The value label lets clicks through, so the frame receives the press.
    m_value->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(m_frame);
    // The 32 px right margin keeps the text clear of the chevron.
    row->setContentsMargins(0, 0, 32, 0);
    row->addWidget(m_value, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    connect(m_frame, &FieldFrame::pressed, this, [this] {
        setFocus(Qt::MouseFocusReason);
        openMenu();
    });
}

DropdownBase::~DropdownBase()
{
    // While the field is whole: the menu reports its end to it.
    delete m_menu;
}

QString DropdownBase::label() const
{
    return m_frame->label();
}

QWidget* DropdownBase::menu() const
{
    return m_menu;
}

void DropdownBase::resizeEvent(QResizeEvent* event)
{
    // The chevron sits in the middle of the whole box, not of the text line under the label.
    QRect box(0, 0, m_chevron->width(), m_chevron->height());
    box.moveCenter(QPoint(m_frame->width() - 20, m_frame->height() / 2));
    m_chevron->setGeometry(box);
    QWidget::resizeEvent(event);
}

void DropdownBase::setEntryTexts(const QStringList& texts, int selected)
{
    // An open menu lists the old texts, so it is closed before they change.
    closeMenu();
    m_texts = texts;
    showSelected(selected);
}

void DropdownBase::showSelected(int index)
{
    // Any index outside the list clears the selection. For example, index 3 with three texts gives
    // -1 and an empty value.
    m_selected = index >= 0 && index < m_texts.size() ? index : -1;
    m_value->setText(m_selected >= 0 ? m_texts.at(m_selected) : QString());
    setAccessibleDescription(m_value->text());
    refreshFrame();
}

void DropdownBase::openMenu()
{
    // At most one menu opens at a time, and none opens for an empty list.
    if (m_menu || m_texts.isEmpty()) {
        return;
    }
    m_menu = new MenuPopup(this);
    // Closing the pop-up deletes it, and its destroyed signal refreshes the frame. This also
    // covers a close from a click outside, which does not pass through closeMenu.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_menu, &QObject::destroyed, this, &DropdownBase::refreshFrame);

    auto* list = new QListWidget(m_menu);
    list->addItems(m_texts);
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setSizeHint(QSize(0, kRowHeight));
    }
    list->setUniformItemSizes(true);
    list->setItemDelegate(new MenuRowDelegate(list));
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list starts on the selected row, or on the first row when nothing is selected.
    list->setCurrentRow(qMax(0, m_selected));
    // The field filters the list's keys, so Enter, Space and Escape reach choose or closeMenu
    // instead of the list.
    list->installEventFilter(this);
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { choose(list->row(item)); });

    auto* layout = new QVBoxLayout(m_menu);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list);

    // The height is the row height times the entry count, plus 2 for the 1 px border, capped at
    // kMenuMaxHeight. For example, three entries give 122 px.
    const int height = qMin(kMenuMaxHeight, static_cast<int>(m_texts.size()) * kRowHeight + 2);
    QRect geometry(mapToGlobal(QPoint(0, m_frame->height())), QSize(width(), height));
    // Open upwards when the screen has no room below the field.
    if (const QScreen* screen = this->screen();
        screen && geometry.bottom() > screen->availableGeometry().bottom()) {
        // The menu's bottom row is set to the field's top in global coordinates, so the menu sits
        // just above the field.
        geometry.moveBottom(mapToGlobal(QPoint(0, 0)).y());
    }
    m_menu->setGeometry(geometry);
    m_menu->show();
    // The list takes focus so the arrow keys move through the rows at once.
    list->setFocus();
    list->scrollToItem(list->currentItem());
    refreshFrame();
}

void DropdownBase::closeMenu()
{
    if (QWidget* menu = m_menu) {
        // The pointer is cleared before the close, so refreshFrame and any re-entry see the menu
        // as gone.
        m_menu = nullptr;
        // The closed menu is deleted later, possibly with this field: it must not call back.
        disconnect(menu, nullptr, this, nullptr);
        menu->close();
    }
    refreshFrame();
}

void DropdownBase::choose(int index)
{
    closeMenu();
    // An invalid row, such as -1 when the list has no current row, only closes the menu.
    if (index < 0 || index >= m_texts.size()) {
        return;
    }
    showSelected(index);
    // chosen runs last, after the menu is closed and the new value is shown.
    chosen(index);
}

void DropdownBase::refreshFrame()
{
    // The frame is floated while a value shows or the menu is open, and active while the field has
    // focus or the menu is open.
    m_frame->setFloated(m_selected >= 0 || m_menu);
    m_frame->setActive(hasFocus() || m_menu);
}

void DropdownBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_F4:
        // These keys only open the menu; choosing happens in the list through eventFilter.
        openMenu();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DropdownBase::focusInEvent(QFocusEvent* event)
{
    refreshFrame();
    QWidget::focusInEvent(event);
}

void DropdownBase::focusOutEvent(QFocusEvent* event)
{
    refreshFrame();
    QWidget::focusOutEvent(event);
}

bool DropdownBase::eventFilter(QObject* watched, QEvent* event)
{
    // The cast also skips the events of a list being destroyed.
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The key is consumed so the list itself does not also act on it.
            choose(list->currentRow());
            return true;
        case Qt::Key_Escape:
            closeMenu();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velorine
