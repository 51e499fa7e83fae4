// The map view's kept frame: which repaints draw anew and which copy, and that
// the copy gives the pixels a direct drawing gives.
#include "calibration/view_frame.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The top-left corner is not the origin, so a painter on the view has to be moved by (-40, -30)
// before it can draw in map coordinates.
constexpr QRect Visible(40, 30, 200, 100);

// A map part and a document part with antialiased edges, text and a pen that
// masks what lies under it, each stamped with a counter so that a stale copy
// shows; each notes the areas it was asked to draw.
struct TScene {
    // The number is part of the drawn text, so raising it changes the map's pixels without the
    // frame being told.
    int stamp = 0;    // the map's
    int docStamp = 0; // the document's
    std::vector<QRect> drawn;
    std::vector<QRect> docDrawn;
    // The hint and the pen stay set on the painter afterwards. A caller that draws something else
    // next has to save and restore the painter around this call.
    void DrawMap(QPainter& p, const QRect& area) {
        drawn.push_back(area);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 30, 30, 160), 2.5));
        p.drawLine(QPointF(35.3, 20.7), QPointF(250.2, 140.9));
        p.drawEllipse(QPointF(120.5, 80.25), 37.3, 21.6);
        p.drawText(QPointF(60.5, 70.0), QStringLiteral("Col %1").arg(stamp));
    }
    void DrawDocument(QPainter& p, const QRect& area) {
        docDrawn.push_back(area);
        // The pen's color is ANDed with the pixels already there, so the line comes out right only
        // over a finished map. Drawn over an older document it would mix with that document's
        // pixels too.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.setPen(QPen(QColor(90, 200, 120), 5));
        // The counter moves the far end of the line as well as changing the text: 0 ends it at y
        // 40, 1 at y 50 and 2 at y 60.
        p.drawLine(QPoint(50, 120), QPoint(230, 40 + docStamp * 10));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawText(QPointF(150.5, 110.0), QStringLiteral("Pt %1").arg(docStamp));
    }
    // The functions hold a pointer to this scene, so the scene has to outlive each paint that uses
    // them. Both set the clip to the area they are given, which replaces the clip the painter had.
    TViewFrame::TLayers Layers() {
        return {[this](QPainter& q, const QRect& a) {
                    q.setClipRect(a);
                    DrawMap(q, a);
                },
                [this](QPainter& q, const QRect& a) {
                    q.setClipRect(a);
                    DrawDocument(q, a);
                }};
    }
};

// The fields after the visible rectangle and the zoom are the view size, the picture number, the
// document pointer and the background. Calls with equal arguments give equal keys, which is what
// lets a second repaint be a copy.
TViewFrameKey KeyAt(const QRect& visible, double zoom = 1.0) {
    return TViewFrameKey{TRect::FromQRect(visible), zoom, QSize(400, 300), 7, nullptr, qRgb(240, 240, 240)};
}

// The view's picture of the visible rectangle after a repaint of `area`.
QImage Repaint(TViewFrame& frame, TScene& scene, QImage view, const QRect& area, const TViewFrameKey& key,
               const QRect& visible = Visible) {
    QPainter p(&view);
    // Brings the corner of the visible rectangle to pixel (0, 0): with the default rectangle, map
    // point (90, 60) lands on pixel (50, 30). The clip comes after the move because `area` is in
    // map coordinates too. Outside it the picture keeps what `view` held.
    p.translate(-visible.left(), -visible.top());
    p.setClipRect(area);
    frame.Paint(p, area, key, scene.Layers());
    return view;
}

// The same repaint without any kept frame.
QImage Direct(TScene& scene, QImage view, const QRect& area, const TViewFrameKey& key,
              const QRect& visible = Visible) {
    // The painter is set up exactly as in Repaint, so that a difference between the two pictures
    // can come only from the frame. This also adds to the scene's lists of drawn areas, so the
    // tests count those before they call it.
    QPainter p(&view);
    p.translate(-visible.left(), -visible.top());
    p.setClipRect(area);
    TViewFrame::DrawDirectly(p, area, scene.Layers(), key.background);
    return view;
}

QImage Blank(QImage::Format format = QImage::Format_RGB32, double ratio = 1.0) {
    // The image is sized in device pixels, the visible size times the ratio: 200 by 100 becomes
    // 400 by 200 at 2.0 and 300 by 150 at 1.5. With the ratio set on the image, painters still
    // work in view coordinates.
    QImage view((QSizeF(Visible.size()) * ratio).toSize(), format);
    view.setDevicePixelRatio(ratio);
    // Black differs from the background in KeyAt, so a pixel that a repaint leaves out shows up in
    // the comparison.
    view.fill(Qt::black);
    return view;
}

TEST(ViewFrame, CopiesUntilInvalidatedAndGivesTheDirectPixels) {
    struct TDevice {
        QImage::Format format;
        double ratio;
    };
    for (const TDevice d :
         {TDevice{QImage::Format_RGB32, 1.0}, TDevice{QImage::Format_ARGB32_Premultiplied, 1.0},
          TDevice{QImage::Format_ARGB32_Premultiplied, 2.0}}) {
        SCOPED_TRACE(testing::Message() << "format " << d.format << " ratio " << d.ratio);
        TViewFrame frame;
        TScene scene;
        const QImage first = Repaint(frame, scene, Blank(d.format, d.ratio), Visible, KeyAt(Visible));
        EXPECT_TRUE(frame.DrewLastTime());
        EXPECT_EQ(first, Direct(scene, Blank(d.format, d.ratio), Visible, KeyAt(Visible)));

        scene.stamp = 1; // not said to the frame: the copy is what was drawn
        EXPECT_EQ(Repaint(frame, scene, Blank(d.format, d.ratio), Visible, KeyAt(Visible)), first);
        EXPECT_FALSE(frame.DrewLastTime());

        frame.Invalidate();
        const QImage changed = Repaint(frame, scene, Blank(d.format, d.ratio), Visible, KeyAt(Visible));
        EXPECT_TRUE(frame.DrewLastTime());
        // Shows that the new stamp reaches the pixels. Without this, the comparison with the
        // direct drawing could not tell a new drawing from an old copy.
        EXPECT_NE(changed, first);
        EXPECT_EQ(changed, Direct(scene, Blank(d.format, d.ratio), Visible, KeyAt(Visible)));
    }
}

TEST(ViewFrame, AnInvalidatedAreaIsDrawnAsARepaintOfItWouldDrawIt) {
    TViewFrame frame;
    TScene scene;
    const QImage before = Repaint(frame, scene, Blank(), Visible, KeyAt(Visible));
    scene.stamp = 2;
    const QRect area(90, 60, 50, 30);
    frame.Invalidate(area);
    // Drops the record of the first, full drawing, so that the count below covers the second
    // repaint alone.
    scene.drawn.clear();
    const QImage shown = Repaint(frame, scene, before, Visible, KeyAt(Visible));
    ASSERT_EQ(scene.drawn.size(), 1u);
    EXPECT_EQ(scene.drawn[0], area) << "only the invalidated area is drawn again";
    EXPECT_NE(shown, before);
    // The expected picture is the old one with just the area drawn over it: stamp 0 outside, stamp
    // 2 inside.
    EXPECT_EQ(shown, Direct(scene, before, area, KeyAt(Visible)));
}

TEST(ViewFrame, AnyChangeOfWhatTheFrameWasDrawnForDrawsAnew) {
    const QRect moved = Visible.translated(0, 40);
    struct TCase {
        const char* what;
        TViewFrameKey key;
        QRect visible;
    };
    // Each of these keys differs from the first repaint's key in a single field, so a field left
    // out of the comparison fails its own case.
    TViewFrameKey picture = KeyAt(Visible);
    picture.picture = 8;
    TViewFrameKey box = KeyAt(Visible);
    box.box = QSize(400, 301);
    TViewFrameKey document = KeyAt(Visible);
    // All that matters is a pointer other than the nullptr in KeyAt, so the address of a local
    // serves.
    document.document = &picture;
    TViewFrameKey background = KeyAt(Visible);
    background.background = qRgb(0, 0, 255);
    const TCase cases[] = {{"scroll", KeyAt(moved), moved}, {"zoom", KeyAt(Visible, 2.0), Visible},
                           {"picture", picture, Visible},   {"view size", box, Visible},
                           {"document", document, Visible}, {"background", background, Visible}};
    for (const TCase& c : cases) {
        TViewFrame frame;
        TScene scene;
        Repaint(frame, scene, Blank(), Visible, KeyAt(Visible));
        // A stale copy would still read "Col 0" where the direct drawing reads "Col 3".
        scene.stamp = 3;
        const QImage shown = Repaint(frame, scene, Blank(), c.visible, c.key, c.visible);
        EXPECT_TRUE(frame.DrewLastTime()) << c.what;
        EXPECT_EQ(shown, Direct(scene, Blank(), c.visible, c.key, c.visible)) << c.what;
    }
}

TEST(ViewFrame, AChangedDocumentIsDrawnAgainOverTheKeptMap) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        TViewFrame frame;
        TScene scene;
        const QImage first = Repaint(frame, scene, Blank(format), Visible, KeyAt(Visible));
        scene.stamp = 4; // not said to the frame: the kept map stays
        scene.docStamp = 1;
        frame.InvalidateDocument();
        scene.drawn.clear();
        scene.docDrawn.clear();
        const QImage shown = Repaint(frame, scene, Blank(format), Visible, KeyAt(Visible));
        EXPECT_TRUE(frame.DrewLastTime());
        // DrewLastTime is true when either part was drawn, while this one tells of the map alone.
        EXPECT_FALSE(frame.DrewMapLastTime());
        EXPECT_TRUE(scene.drawn.empty());
        ASSERT_EQ(scene.docDrawn.size(), 1u);
        EXPECT_EQ(scene.docDrawn[0], Visible);
        EXPECT_NE(shown, first);
        scene.stamp = 0; // what the kept map was drawn with
        EXPECT_EQ(shown, Direct(scene, Blank(format), Visible, KeyAt(Visible)));

        // A change of the map under it draws both again.
        scene.stamp = 4;
        frame.Invalidate();
        const QImage both = Repaint(frame, scene, Blank(format), Visible, KeyAt(Visible));
        EXPECT_TRUE(frame.DrewMapLastTime());
        EXPECT_EQ(both, Direct(scene, Blank(format), Visible, KeyAt(Visible)));
    }
}

TEST(ViewFrame, AnAreaOfTheMapInvalidatedAfterTheDocumentDrawsBothParts) {
    TViewFrame frame;
    TScene scene;
    const QImage before = Repaint(frame, scene, Blank(), Visible, KeyAt(Visible));
    const QRect area(90, 60, 50, 30);
    scene.stamp = 5;
    scene.docStamp = 2;
    // The order matters here: the smaller area invalidated second must not narrow the pending
    // redraw of the whole document.
    frame.InvalidateDocument();
    frame.Invalidate(area);
    scene.drawn.clear();
    scene.docDrawn.clear();
    const QImage shown = Repaint(frame, scene, Blank(), Visible, KeyAt(Visible));
    ASSERT_EQ(scene.drawn.size(), 1u);
    EXPECT_EQ(scene.drawn[0], area) << "only the invalidated area of the map";
    ASSERT_EQ(scene.docDrawn.size(), 1u);
    EXPECT_EQ(scene.docDrawn[0], Visible) << "the whole document";
    // The map as before outside the area, as now inside it; the new document over both.
    {
        // A new scene has stamp 0, as the scene had at the first repaint, so it gives the map that
        // was kept.
        TScene old;
        QImage expected(Visible.size(), QImage::Format_RGB32);
        QPainter p(&expected);
        p.translate(-Visible.left(), -Visible.top());
        p.fillRect(Visible, QColor::fromRgba(KeyAt(Visible).background));
        // Keeps the map's antialiasing from reaching DrawDocument, which does not set that hint
        // itself and would draw its line with other edges.
        p.save();
        old.DrawMap(p, Visible);
        p.restore();
        p.save();
        p.setClipRect(area);
        // The map's pen is partly transparent (alpha 160), so drawing over the old map without
        // clearing it would let the old strokes show through.
        p.fillRect(area, QColor::fromRgba(KeyAt(Visible).background));
        scene.DrawMap(p, area);
        p.restore();
        scene.DrawDocument(p, Visible);
        p.end();
        EXPECT_EQ(shown, expected);
    }
    EXPECT_NE(shown, before);
}

TEST(ViewFrame, WhatTheFrameCannotStandForIsDrawnDirectly) {
    TViewFrame frame;
    TScene scene;
    Repaint(frame, scene, Blank(), Visible, KeyAt(Visible));
    // Beyond the visible rectangle, on a device in another format, at a
    // fractional number of device pixels a view pixel.
    const QRect beyond = Visible.adjusted(-10, 0, 0, 0);
    // The picture starts at x 30 and is 210 wide, while the key still says that the frame covers x
    // 40 onwards.
    QImage wide(beyond.size(), QImage::Format_RGB32);
    wide.fill(Qt::black);
    Repaint(frame, scene, wide, beyond, KeyAt(Visible), beyond);
    // A direct drawing counts as drawn too, so this tells that nothing was copied.
    EXPECT_TRUE(frame.DrewLastTime());
    Repaint(frame, scene, Blank(QImage::Format_ARGB32), Visible, KeyAt(Visible));
    EXPECT_TRUE(frame.DrewLastTime());
    Repaint(frame, scene, Blank(QImage::Format_RGB32, 1.5), Visible, KeyAt(Visible));
    EXPECT_TRUE(frame.DrewLastTime());
    // The frame kept stays as it was.
    Repaint(frame, scene, Blank(), Visible, KeyAt(Visible));
    // A copy here shows that none of the three direct drawings replaced or dropped the frame kept
    // by the first repaint.
    EXPECT_FALSE(frame.DrewLastTime());
}

} // namespace
