#include "Textures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "Brand.h"
#include "EffectThumbnails.h"
#include "Icons.h"
#include "Palette.h"
#include "PresetIcons.h"

// Sizes in points (1x pixels; the 2x atlases hold every texture at twice the
// pixel size). The layout rules that fix them, with W = 320 and H = 480:
//
//   texture                              size      why
//   quorvel_menu_UI, bgpreloader,        320x480   stretched over the whole stage
//   quorvel_info, quorvel_main
//   quorvel_info_card                    320x420   laid unstretched over quorvel_info, above
//                                                  Back (H - 40): 420 + 20 fits under 440
//   btncamera, btngallery, btngalleryfb   80x96    x = 160 - 2w, 160 - w/2, 160 + w puts three
//                                                  80-wide buttons at 0, 120, 240; y = 0.65 H
//                                                  leaves 96 above the info button
//   iconinfo                              32x32    at (160 + w/2, H - h - 20), under the row
//   btnback                               60x32    the information scene puts it at
//                                                  (160 - 30, H - 40): centred when 60 wide and
//                                                  inside the stage when at most 40 high
//   btnshare                              64x32    top right at (W - w - 10, 5), beside Back
//   btnquorvel, btnsurprise, btnfilter    50x44    at W/2 - 1.3w - 5, W/2 - 0.4w and W/2 + 0.6w + 5
//                                                  they do not overlap for w <= 50; y = H - h - 5
//                                                  stays under the strips (bottom at H - 50) for
//                                                  h <= 45, and the slider at y - 2h, 20 high,
//                                                  stays above them for h >= 42
//   Qvl_iph_1..13, filter_*               60x60    the strips' lists are 60 high, items fill it
//   bgchoosedetect                       320x110   the detection panel across the stage bottom
//   btntryharder, btnuquorvel,           100x60    three side by side across the panel at
//   btnanotherphoto                                pw2/2 - 1.5w, pw2/2 - w/2, pw2/2 + w/2
//   facenotfound                         240x160   a card centred on the stage
//   loadstart, loadend                    24x24,   the busy row places them 32 apart; loadend
//                                         28x28    is centred on loadstart's place
//   background-inset-skin,               320x20    the slider's track, W wide and 20 high
//   background-down-skin
//   button-up-skin,                       28x28    the slider's thumb over the 20-high track
//   button-selected-up-skin
//   dir, twitter, facebook, mail         200x60    the share column at 0, 1.5h, 3h, 4.5h from
//                                                  y = h ends at 390, above the stage bottom
namespace artwork {

namespace {

// A scene's background fills a texture of its own, apart from those of the
// other scenes: an atlas is kept as a texture only while something shows one
// of its pictures, so the menu keeps only its own background, not the four
// others. The editor's, the face search's and the share scene's own controls
// (strips, slider, the search's panel and buttons, share buttons) share an
// atlas beside the editor's background, which those scenes always show: the
// two decode side by side at launch, where one would take twice as long.
// The controls of the menu and the roads are shared.
const std::string MENU = "menu";
const std::string COVER = "cover";
const std::string INFO = "info";
const std::string EDITOR = "editor";
const std::string EDITOR_CONTROLS = "editorcontrols";
const std::string CONTROLS = "controls";

// The four stage backgrounds are stretched over stages of other proportions
// (3:5 to 3:4 and 9:16), each way by a different factor: they hold only what
// such a stretch leaves looking right, gradients, horizontal bands and
// straight edges; no lettering, no circles, no emblem. The brand is on the
// start-up pictures, which are drawn for each screen and never stretched, and
// the information scene's text is a picture of its own laid over its
// background unstretched.

// A band of light across the whole width, fading out above and below.
void drawLightBand(QPainter& p, const QSizeF& size, double top, double height, int alpha) {
    QLinearGradient g(QPointF(0, top), QPointF(0, top + height));
    g.setColorAt(0, QColor(0x87, 0xD1, 0xFF, 0));
    g.setColorAt(0.5, QColor(0x87, 0xD1, 0xFF, alpha));
    g.setColorAt(1, QColor(0x87, 0xD1, 0xFF, 0));
    p.fillRect(QRectF(0, top, size.width(), height), g);
}

// A hairline across the whole width.
void drawRule(QPainter& p, const QSizeF& size, double y, const QColor& colour) {
    p.fillRect(QRectF(0, y, size.width(), 1), colour);
}

void drawMenuBackground(QPainter& p, QSizeF size) {
    const QRectF area(QPointF(0, 0), size);
    fillStageGradient(p, area);
    // A lit floor under the row of photo buttons (0.65 of the height down)
    // and a fainter one under the information button. Stretched over every
    // stage the app runs on, the row ends at most 0.84 of the height down and
    // the information button starts at least 0.87 down (the 400-point
    // stages), so the rule between them lies at 0.855 (410 of 480).
    drawLightBand(p, size, 268, 160, 46);
    drawRule(p, size, 410, QColor(0x87, 0xD1, 0xFF, 70));
    drawLightBand(p, size, 414, 66, 22);
}

// The app's name for the menu, laid over its stretched sky at its own
// proportions: the face emblem, the wordmark and the strapline.
void drawMenuTitle(QPainter& p, QSizeF size, const QImage& face) {
    const double cx = size.width() / 2;
    drawEmblem(p, QPointF(cx, 62), 40, face);
    drawWordmark(p, QPointF(cx, 150), 46);
    drawText(p, QRectF(0, 178, size.width(), 18), "Funny faces from your photos", 13, false,
             palette::skyPale, Qt::AlignCenter, true);
}

void drawCover(QPainter& p, QSizeF size) {
    const QRectF area(QPointF(0, 0), size);
    fillStageGradient(p, area);
    drawLightBand(p, size, 150, 180, 30);
}

void drawInfo(QPainter& p, QSizeF size) {
    const QRectF area(QPointF(0, 0), size);
    fillStageGradient(p, area);
    drawLightBand(p, size, 120, 260, 26);
}

// What the information scene says: the wordmark, the version and the four
// steps of the app. It is drawn over the stretched background at its own
// proportions, so its lettering and badges keep their shape on every screen.
void drawInfoCard(QPainter& p, QSizeF size) {
    drawWordmark(p, QPointF(size.width() / 2, 38), 40);
    drawText(p, QRectF(0, 66, size.width(), 16), "Version 2.0.8", 11, false, palette::sky);

    const QRectF card(16, 94, size.width() - 32, 316);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(QColor(0x0A, 0x15, 0x2B, 110));
    p.drawRoundedRect(card, 16, 16);
    p.restore();
    drawText(p, QRectF(card.left(), card.top() + 12, card.width(), 22), "How it works", 17, true,
             palette::white);

    const char* const steps[] = {
        "Take a photo, or pick one from your gallery or your Facebook photos.",
        "Quorvel finds every face in it and frames them.",
        "Choose a caricature, tune its strength and add a photo effect.",
        "Save the picture to your albums or share it with your friends.",
    };
    const icons::Icon stepIcons[] = {icons::camera, icons::face, icons::effects, icons::share};
    for (int i = 0; i < 4; ++i) {
        const double top = card.top() + 50 + i * 64;
        const QPointF badge(card.left() + 30, top + 22);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(palette::orange);
        p.drawEllipse(badge, 17, 17);
        p.restore();
        icons::draw(p, stepIcons[i], QRectF(badge.x() - 10, badge.y() - 10, 20, 20),
                    palette::white);
        drawText(p, QRectF(card.left() + 58, top, card.width() - 70, 46), steps[i], 13, false,
                 palette::white, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    }
}

void drawEditorBackground(QPainter& p, QSizeF size) {
    const QRectF area(QPointF(0, 0), size);
    fillStageGradient(p, area);
    // Top bar behind Back and Share, and the control deck under the picture.
    p.fillRect(QRectF(0, 0, size.width(), 42), QColor(0x0A, 0x15, 0x2B, 150));
    drawRule(p, size, 42, QColor(0x87, 0xD1, 0xFF, 80));
    p.fillRect(QRectF(0, 362, size.width(), size.height() - 362), QColor(0x0A, 0x15, 0x2B, 150));
    drawRule(p, size, 362, QColor(0x87, 0xD1, 0xFF, 80));
}

void drawFaceNotFound(QPainter& p, QSizeF size) {
    const QRectF card(4, 3, size.width() - 8, size.height() - 9);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(card.translated(0, 3), 18, 18);
    p.setBrush(palette::white);
    p.drawRoundedRect(card, 18, 18);
    p.restore();
    icons::draw(p, icons::sadFace, QRectF(size.width() / 2 - 22, 20, 44, 44), palette::orange);
    drawText(p, QRectF(card.left(), 72, card.width(), 24), "No face found", 18, true, palette::ink);
    drawText(p, QRectF(card.left() + 16, 100, card.width() - 32, 40),
             "Try a photo where the face is clear and looks at the camera.", 12, false,
             palette::muted, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
}

// The mark of the chosen entry of the editor's strips, laid over its icon:
// an orange frame and a tick in the top right corner. Like the icons it lets
// the picture under the strip show through.
void drawStripMark(QPainter& p, QSizeF size) {
    const QRectF frame(2, 2, size.width() - 4, size.height() - 4);
    QColor orange = palette::orange;
    orange.setAlpha(225);
    p.save();
    p.setPen(QPen(orange, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 8, 8);
    const QPointF badge(size.width() - 12, 12);
    p.setPen(QPen(QColor(255, 255, 255, 225), 1.5));
    p.setBrush(orange);
    p.drawEllipse(badge, 9, 9);
    p.restore();
    icons::draw(p, icons::check, QRectF(badge.x() - 6, badge.y() - 6, 12, 12),
                QColor(255, 255, 255, 225));
}

// What the photo picker's strip shows for a thumbnail that would not load:
// a dim tile with a picture sign, so the entry is still there to choose.
void drawMissingThumbnail(QPainter& p, QSizeF size) {
    const QRectF tile(4, 4, size.width() - 8, size.height() - 8);
    p.save();
    p.setPen(QPen(QColor(0x87, 0xD1, 0xFF, 120), 1.5, Qt::DashLine));
    p.setBrush(QColor(0x0A, 0x15, 0x2B, 150));
    p.drawRoundedRect(tile, 10, 10);
    p.restore();
    const double side = 36;
    icons::draw(p, icons::gallery,
                QRectF(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side),
                QColor(0x87, 0xD1, 0xFF, 160));
}

void drawLoadStart(QPainter& p, QSizeF size) {
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(QPen(palette::sky, 2));
    p.setBrush(QColor(0x87, 0xD1, 0xFF, 60));
    p.drawEllipse(c, 8, 8);
}

void drawLoadEnd(QPainter& p, QSizeF size) {
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(c, 14);
    glow.setColorAt(0.5, QColor(0xF5, 0xA5, 0x03, 110));
    glow.setColorAt(1, QColor(0xF5, 0xA5, 0x03, 0));
    p.setBrush(glow);
    p.drawEllipse(c, 14, 14);
    QRadialGradient ball(c - QPointF(3, 3), 12);
    ball.setColorAt(0, QColor(0xFF, 0xD8, 0x7A));
    ball.setColorAt(1, palette::orangeDeep);
    p.setBrush(ball);
    p.drawEllipse(c, 9, 9);
}

void drawDetectionPanel(QPainter& p, QSizeF size) {
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, 0, size.width(), size.height() + 20), 18, 18);
    QLinearGradient g(QPointF(0, 0), QPointF(0, size.height()));
    g.setColorAt(0, QColor(0x14, 0x27, 0x4A, 235));
    g.setColorAt(1, QColor(0x0A, 0x15, 0x2B, 245));
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), size));
    p.setPen(QPen(QColor(0x87, 0xD1, 0xFF, 110), 1));
    p.setBrush(g);
    p.drawPath(panel.translated(0, 0.5));
    p.restore();
    drawText(p, QRectF(0, 5, size.width(), 18), "Are all the faces framed?", 13, true,
             palette::white);
}

void drawPill(QPainter& p, QSizeF size, ButtonStyle style, icons::Icon icon, const QString& label,
              bool iconFirst) {
    const QRectF face(1, 1, size.width() - 2, size.height() - 3);
    drawTile(p, face, face.height() / 2, style);
    const double iconSize = 13;
    QFontMetricsF metrics(appFont(12, true));
    const double textWidth = metrics.horizontalAdvance(label);
    const double total = iconSize + 4 + textWidth;
    const double left = face.center().x() - total / 2;
    const double iconLeft = iconFirst ? left : left + textWidth + 4;
    const double textLeft = iconFirst ? left + iconSize + 4 : left;
    icons::draw(p, icon, QRectF(iconLeft, face.center().y() - iconSize / 2, iconSize, iconSize),
                palette::white);
    drawText(p, QRectF(textLeft, face.top(), textWidth + 2, face.height()), label, 12, true,
             palette::white, Qt::AlignLeft | Qt::AlignVCenter, true);
}

void drawInfoIcon(QPainter& p, QSizeF size) {
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(QPen(palette::sky, 1.6));
    p.setBrush(QColor(0x0A, 0x15, 0x2B, 170));
    p.drawEllipse(c, 14, 14);
    icons::draw(p, icons::info, QRectF(c.x() - 9, c.y() - 9, 18, 18), palette::white);
}

void drawTrack(QPainter& p, QSizeF size, bool pressed) {
    const QRectF groove(3, size.height() / 2 - 4, size.width() - 6, 8);
    p.setPen(QPen(QColor(0x87, 0xD1, 0xFF, pressed ? 200 : 90), 1));
    if (pressed) {
        QLinearGradient g(groove.topLeft(), groove.topRight());
        g.setColorAt(0, palette::skyDeep);
        g.setColorAt(1, palette::sky);
        p.setBrush(g);
    } else {
        p.setBrush(QColor(0x0A, 0x15, 0x2B, 200));
    }
    p.drawRoundedRect(groove, 4, 4);
    // The middle mark: strength 1, where every preset starts.
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? palette::white : palette::sky);
    p.drawRoundedRect(QRectF(size.width() / 2 - 1, groove.top() - 3, 2, groove.height() + 6), 1, 1);
}

void drawThumb(QPainter& p, QSizeF size, bool selected) {
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(c + QPointF(0, 1.2), 11.5, 11.5);
    QRadialGradient g(c - QPointF(3, 4), 14);
    g.setColorAt(0, palette::white);
    g.setColorAt(1, QColor(0xDD, 0xE8, 0xF4));
    p.setBrush(g);
    p.setPen(QPen(selected ? palette::orange : palette::skyDeep, 2.5));
    p.drawEllipse(c, 10.5, 10.5);
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? palette::orange : palette::skyDeep);
    p.drawEllipse(c, 3, 3);
}

void drawShareButton(QPainter& p, QSizeF size, icons::Icon icon, const QString& label) {
    const QRectF face(3, 3, size.width() - 6, size.height() - 8);
    drawTile(p, face, 14, ButtonStyle::Sky);
    const QPointF c(face.left() + 27, face.center().y());
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0A, 0x15, 0x2B, 70));
    p.drawEllipse(c, 17, 17);
    p.restore();
    icons::draw(p, icon, QRectF(c.x() - 11, c.y() - 11, 22, 22), palette::white);
    drawText(p, QRectF(face.left() + 54, face.top(), face.width() - 60, face.height()), label, 16,
             true, palette::white, Qt::AlignLeft | Qt::AlignVCenter, true);
}

DrawFn iconButton(ButtonStyle style, const QString& label, int labelSize, icons::Icon icon,
                  double iconSize, double margin) {
    return [=](QPainter& p, QSizeF size) {
        drawIconButton(p, size, margin, style, label, labelSize, icon, iconSize);
    };
}

}  // namespace

std::vector<TextureSpec> textureCatalogue(const TextureInputs& in) {
    const QSizeF stage(320, 480);
    std::vector<TextureSpec> t = {
        {"quorvel_menu_UI", stage, MENU, drawMenuBackground},
        {"bgpreloader", stage, COVER, drawCover},
        {"quorvel_info", stage, INFO, drawInfo},
        {"quorvel_info_card", {320, 420}, INFO, drawInfoCard},
        {"quorvel_main", stage, EDITOR, drawEditorBackground},

        {"btncamera",
         {80, 96},
         CONTROLS,
         iconButton(ButtonStyle::Sky, "Camera", 13, icons::camera, 38, 3)},
        {"btngallery",
         {80, 96},
         CONTROLS,
         iconButton(ButtonStyle::Sky, "Gallery", 13, icons::gallery, 38, 3)},
        {"btngalleryfb",
         {80, 96},
         CONTROLS,
         iconButton(ButtonStyle::Sky, "Facebook", 13, icons::facebook, 38, 3)},
        {"iconinfo", {32, 32}, CONTROLS, drawInfoIcon},
        {"btnback",
         {60, 32},
         CONTROLS,
         [](QPainter& p, QSizeF s) {
             drawPill(p, s, ButtonStyle::Slate, icons::back, "Back", true);
         }},
        {"facenotfound", {240, 160}, CONTROLS, drawFaceNotFound},
        {"loadstart", {24, 24}, CONTROLS, drawLoadStart},
        {"loadend", {28, 28}, CONTROLS, drawLoadEnd},
        {"bgchoosedetect", {320, 110}, EDITOR_CONTROLS, drawDetectionPanel},
        {"btntryharder",
         {100, 60},
         EDITOR_CONTROLS,
         iconButton(ButtonStyle::Sky, "Try harder", 12, icons::magnifier, 22, 3)},
        {"btnuquorvel",
         {100, 60},
         EDITOR_CONTROLS,
         iconButton(ButtonStyle::Warm, "Go on", 12, icons::check, 22, 3)},
        {"btnanotherphoto",
         {100, 60},
         EDITOR_CONTROLS,
         iconButton(ButtonStyle::Slate, "New photo", 12, icons::newPhoto, 22, 3)},
        {"btnquorvel",
         {50, 44},
         EDITOR_CONTROLS,
         iconButton(ButtonStyle::Sky, "Quorvel", 9, icons::face, 18, 2)},
        {"btnfilter",
         {50, 44},
         EDITOR_CONTROLS,
         iconButton(ButtonStyle::Sky, "Effects", 9, icons::effects, 18, 2)},
        {"btnshare",
         {64, 32},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) {
             drawPill(p, s, ButtonStyle::Warm, icons::share, "Share", false);
         }},
        {"btnsurprise",
         {50, 44},
         EDITOR_CONTROLS,
         iconButton(ButtonStyle::Warm, "Surprise", 9, icons::dice, 18, 2)},
    };
    if (!in.presetFaces.empty()) {
        t.push_back({"quorvel_menu_title",
                     {240, 200},
                     CONTROLS,
                     [face = in.presetFaces.front()](QPainter& p, QSizeF s) {
                         drawMenuTitle(p, s, face);
                     }});
    }
    t.push_back({"strip_selected", {60, 60}, EDITOR_CONTROLS, drawStripMark});
    t.push_back({"thumb_missing", {100, 120}, CONTROLS, drawMissingThumbnail});
    for (std::size_t i = 0; i < in.presetFaces.size(); ++i) {
        t.push_back(
            {"Qvl_iph_" + std::to_string(i + 1),
             {60, 60},
             EDITOR_CONTROLS,
             [face = in.presetFaces[i]](QPainter& p, QSizeF s) { drawPresetIcon(p, s, face); }});
    }
    const char* const effectNames[] = {"filter_01", "filter_05", "filter_08", "filter_09",
                                       "filter_17", "filter_19", "filter_21"};
    for (std::size_t i = 0; i < in.effectPictures.size(); ++i) {
        t.push_back({effectNames[i],
                     {60, 60},
                     EDITOR_CONTROLS,
                     [picture = in.effectPictures[i]](QPainter& p, QSizeF s) {
                         drawEffectThumbnail(p, s, picture);
                     }});
    }
    const std::vector<TextureSpec> rest = {
        {"background-inset-skin",
         {320, 20},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawTrack(p, s, false); }},
        {"background-down-skin",
         {320, 20},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawTrack(p, s, true); }},
        {"button-up-skin",
         {28, 28},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawThumb(p, s, false); }},
        {"button-selected-up-skin",
         {28, 28},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawThumb(p, s, true); }},
        {"dir",
         {200, 60},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawShareButton(p, s, icons::album, "Save to album"); }},
        {"twitter",
         {200, 60},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawShareButton(p, s, icons::bird, "Twitter"); }},
        {"facebook",
         {200, 60},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawShareButton(p, s, icons::facebook, "Facebook"); }},
        {"mail",
         {200, 60},
         EDITOR_CONTROLS,
         [](QPainter& p, QSizeF s) { drawShareButton(p, s, icons::mail, "E-mail"); }},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

}  // namespace artwork
