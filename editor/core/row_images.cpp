/*
 * Paints each list row ahead of time as two finished pictures, one normal and one selected.
 * RenderRowPictures draws both states in turn into one buffer from ListPicture, with the icon and
 * the name placed by the same fixed rectangles. The pictures keep whatever gHiliteColor,
 * gListWidth and pixel ratio held at that moment, so GetHighLightColor and the list geometry must
 * come first, and a later change of any of them shows only in rows rendered again.
 */
#include "editor/core/row_images.h"

#include "editor/core/startup.h"
#include "toolbox/desktop/localization.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace editor {

RGBColor gHiliteColor;
int16_t gListWidth = 218;

void GetHighLightColor() {
    // Without a GUI application gHiliteColor keeps the value it had, which is black at the start.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QColor c = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    if (c.isValid()) gHiliteColor = RGBColor::fromQColor(c);
}

std::string DisplayNameNoApp(std::string_view name) {
    constexpr std::string_view suffix = ".app";
    // The length test comes first because a shorter name would make the substr position wrap round
    // and throw. "Mail.app" has 8 bytes, so the last 4 are compared and "Mail" is left.
    if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return std::string(name);
}

namespace {

// The name an object shows: from the catalogue when it exists, else the one in the
// specification; an application's ".app" is left off.
QString ItemDisplayName(const toolbox::FSSpec& spec) {
    QString text;
    toolbox::CatalogInfo info;
    if (toolbox::FSGetCatalogInfo(spec, info) == toolbox::noErr)
        text = toolbox::DisplayTextFromBytes(info.name.view());
    else
        text = toolbox::DisplayTextFromBytes(spec.name.view());
    // The suffix is looked for in the specification's name, while the cut is made on the text to
    // be shown, which may have come from the catalogue.
    if (spec.name.view().ends_with(".app") && text.size() >= 4) text.chop(4);
    return text;
}

void PlotIcon(QPainter& painter, const toolbox::IconRef& icon,
              toolbox::IconTransformType transform) {
    toolbox::PlotIconRef(painter, kIconRect, toolbox::kAlignNone, transform, icon);
}

QFont RowFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(kNameTextSize);
    return font;
}

} // namespace

QString DrawStringNoApp(QPainter& painter, const toolbox::FSSpec& spec, const QRect& box) {
    const QString text = ItemDisplayName(spec);
    // One line from the box's top-left corner; the row's own edge cuts what does not fit.
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     text);
    return text;
}

qreal ListPixelRatio() {
    if (gMainContent) return gMainContent->devicePixelRatioF();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->devicePixelRatio();
    return 1.0;
}

QImage ListPicture(QSize size, QImage::Format format) {
    const qreal ratio = ListPixelRatio();
    // At a ratio of 1.5 a row 218 units wide gets 327 pixels. The pixels start out undefined, so a
    // caller has to fill the whole picture.
    QImage picture((QSizeF(size) * ratio).toSize(), format);
    // With the ratio set on the image, painters go on working in units and need no scaling of
    // their own.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void RenderRowPictures(ItemRecord& record, RowStyle style, const toolbox::IconRef& icon,
                       const toolbox::FSSpec& spec) {
    const QRect row(0, 0, gListWidth, kRowHeight);
    QImage buffer = ListPicture(row.size(), QImage::Format_RGB32);
    const bool hasIcon = style != RowStyle::separator;
    // A record without an alias, such as a separator, ends up with an empty name.
    record.name = record.aliasSize != 0 ? ItemDisplayName(spec) : QString();
    {
        QPainter p(&buffer);
        p.setFont(RowFont());
        // Normal state.
        p.fillRect(row, (hasIcon ? kBackGround : kSep).toQColor());
        if (hasIcon) {
            const bool missing = style == RowStyle::unresolved;
            PlotIcon(p, icon, missing ? toolbox::kTransformDisabled : toolbox::kTransformNone);
            p.setPen((missing ? kGray : kBlack).toQColor());
            DrawStringNoApp(p, spec, kNameBox);
        }
    }
    // A deep copy is taken because the same buffer is painted over next for the selected state.
    // The painter's block has ended by then, so nothing is still drawing on the image.
    record.normalPicture = buffer.copy();
    {
        QPainter p(&buffer);
        p.setFont(RowFont());
        // Selected state.
        p.fillRect(row, gHiliteColor.toQColor());
        // A missing target is not told apart here: its name is black on the highlight, not gray. A
        // separator gets the highlight fill alone.
        if (hasIcon) {
            PlotIcon(p, icon, toolbox::kTransformSelected);
            p.setPen(kBlack.toQColor());
            DrawStringNoApp(p, spec, kNameBox);
        }
    }
    record.selectedPicture = std::move(buffer);
}

} // namespace editor
