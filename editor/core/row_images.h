#pragma once
// Row images: every item is rendered once, when it is added or loaded, into a normal and a
// selected image that repaints then copy unchanged.

#include "editor/core/item_table.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/files/files.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>
#include <string_view>

class QPainter;

namespace editor {

// A colour with 16-bit components.
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    QColor toQColor() const { return QColor::fromRgba64(red, green, blue); }
    static RGBColor fromQColor(const QColor& c) {
        const QRgba64 v = c.rgba64();
        return {v.red(), v.green(), v.blue()};
    }
    bool operator==(const RGBColor&) const = default;
};

inline constexpr RGBColor kBackGround{0xF3F3, 0xF3F3, 0xF3F3}; // row and list background
inline constexpr RGBColor kSep{0xD2D2, 0xE1E1, 0xF3F3};        // separator row
inline constexpr RGBColor kBlack{0, 0, 0};
inline constexpr RGBColor kGray{0xA0A0, 0xA0A0, 0xA0A0}; // name of a missing target
inline constexpr RGBColor kBlue{0x0000, 0x6363, 0x9292}; // insertion marker
inline constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The theme's highlight colour, read once at start-up; rows show it in their selected state.
extern RGBColor gHiliteColor;
extern int16_t gListWidth; // width of the list area and of every row: 218, or 200

// Row geometry, in a row's own coordinates.
inline constexpr QRect kIconRect{12, 2, 16, 16}; // left 12, top 2, right 28, bottom 18
inline constexpr QRect kNameBox{35, 3, 265, 12}; // left 35, top 3, right 300, bottom 15
inline constexpr int kNameTextSize = 11;

// Fills gHiliteColor from the current theme.
void GetHighLightColor();

enum class RowStyle {
    resolved,   // an icon was obtained from the target
    unresolved, // the alias did not resolve: the module's icon, disabled, and a gray name
    separator,  // no icon: nothing but the separator fill
};

// The name to draw for an object named name: a name ending in the four bytes ".app" (exact
// case) loses them, so an application shows as its plain name.
std::string DisplayNameNoApp(std::string_view name);

// Draws the object's display name into box on one line, left-aligned, cut at the painter's
// clip rather than wrapped or elided. Existing objects show their name from the catalogue,
// others the name in the FSSpec. Returns the text drawn.
QString DrawStringNoApp(QPainter& painter, const toolbox::FSSpec& spec, const QRect& box);

// Renders a record's two row images in a style. icon is used by the resolved and unresolved
// styles; spec names what the row shows (for an unresolved item, the name recorded in the
// alias). Sets the record's name from what was drawn.
// The pixels per unit the list's pictures are rendered at: the main window's device pixel
// ratio (2 on a screen scaled by two), else the application's. Geometry stays in units.
qreal ListPixelRatio();
// An empty picture of size units at ListPixelRatio().
QImage ListPicture(QSize size, QImage::Format format);

void RenderRowPictures(ItemRecord& record, RowStyle style, const toolbox::IconRef& icon,
                       const toolbox::FSSpec& spec);

} // namespace editor
