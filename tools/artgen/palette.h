// The suite's art palette: one cool night-blue family for chrome, steel blue for buttons, amber for highlights.
#pragma once

#include <QColor>

namespace palette {

// Window chrome (captions, panels, message bodies).
inline const QColor kCaptionTop(86, 122, 190);
inline const QColor kCaptionBottom(38, 60, 108);
inline const QColor kCaptionLine(150, 180, 232);
inline const QColor kChromeOutline(9, 14, 28);
inline const QColor kPanelTop(52, 70, 112);
inline const QColor kPanelFill(30, 42, 70);
inline const QColor kPanelBottom(22, 31, 54);

// Buttons.
inline const QColor kButtonTop(112, 148, 214);
inline const QColor kButtonFill(62, 96, 160);
inline const QColor kButtonBottom(40, 66, 118);

// Glyphs and text.
inline const QColor kGlyph(226, 234, 248);
inline const QColor kGlyphShadow(8, 14, 30);
inline const QColor kAmber(255, 190, 80);
inline const QColor kAmberDeep(232, 128, 40);
inline const QColor kOk(96, 214, 120);
inline const QColor kNo(236, 88, 80);

}  // namespace palette
