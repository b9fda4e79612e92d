#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "controltypes.h"

// A read-only numeric display: a left text, a framed value field and a right
// text in one row. The value field starts LeftSpace pixels from the left edge
// and is LabelWidth pixels wide. A value text wider than LabelWidth - 6 pixels
// is replaced by OverflowIndicator.
//
// A setter repaints only when it changes something, so writing the value that
// is already shown costs nothing. Screen readers are told whenever the text
// the field shows changes, by whichever setter, and only then.
//
// Designer forms: uic calls set<Property>() for every stored property, so each
// Set<Property>() also has a lower-case-initial alias below.
class TNumLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(controls::TDisplayType DisplayType READ DisplayType WRITE SetDisplayType)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(int LeftSpace READ LeftSpace WRITE SetLeftSpace)
    Q_PROPERTY(int LabelWidth READ LabelWidth WRITE SetLabelWidth)
    Q_PROPERTY(controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(controls::TFrameStyle FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(controls::TColorScheme ColorScheme READ ColorScheme WRITE SetColorScheme)
    Q_PROPERTY(QColor ColorLabBakG READ ColorLabBakG WRITE SetColorLabBakG)
    Q_PROPERTY(QColor ColorLabText READ ColorLabText WRITE SetColorLabText)
    Q_PROPERTY(QColor ColorOutBakG READ ColorOutBakG WRITE SetColorOutBakG)
    Q_PROPERTY(QColor ColorOutText READ ColorOutText WRITE SetColorOutText)
    Q_PROPERTY(bool Comma READ Comma WRITE SetComma)
    Q_PROPERTY(bool ForcePlusSign READ ForcePlusSign WRITE SetForcePlusSign)
    Q_PROPERTY(bool Empty READ Empty WRITE SetEmpty)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QString OverflowIndicator READ OverflowIndicator WRITE SetOverflowIndicator)
    Q_PROPERTY(QString LeftText READ LeftText WRITE SetLeftText)
    Q_PROPERTY(QString RightText READ RightText WRITE SetRightText)

public:
    explicit TNumLabel(QWidget* parent = nullptr);

    double Value() const { return value_; }
    void SetValue(double value);

    // The text the value field shows now: the formatted value, the overflow
    // indicator when that is too wide (or not a number), empty when Empty.
    QString DisplayedText() const;
    // The value field, frame included, in widget coordinates.
    QRect FieldRect() const;

    controls::TDisplayType DisplayType() const { return displayType_; }
    int Precision() const { return precision_; }
    int LeftSpace() const { return leftSpace_; }
    int LabelWidth() const { return labelWidth_; }
    controls::TAlignment Alignment() const { return alignment_; }
    controls::TFrameStyle FrameStyle() const { return frameStyle_; }
    controls::TColorScheme ColorScheme() const { return colorScheme_; }
    QColor ColorLabBakG() const { return colorLabBakG_; }
    QColor ColorLabText() const { return colorLabText_; }
    QColor ColorOutBakG() const { return colorOutBakG_; }
    QColor ColorOutText() const { return colorOutText_; }
    bool Comma() const { return comma_; }
    bool ForcePlusSign() const { return forcePlusSign_; }
    bool Empty() const { return empty_; }
    bool Transparent() const { return transparent_; }
    QString OverflowIndicator() const { return overflowIndicator_; }
    QString LeftText() const { return leftText_; }
    QString RightText() const { return rightText_; }

    void SetDisplayType(controls::TDisplayType type);
    void SetPrecision(int decimals);  // 0 .. 17, clamped
    void SetLeftSpace(int pixels);    // at least 0
    void SetLabelWidth(int pixels);   // at least 0
    void SetAlignment(controls::TAlignment alignment);
    void SetFrameStyle(controls::TFrameStyle style);
    void SetColorScheme(controls::TColorScheme scheme);
    void SetColorLabBakG(const QColor& color);
    void SetColorLabText(const QColor& color);
    void SetColorOutBakG(const QColor& color);
    void SetColorOutText(const QColor& color);
    void SetComma(bool on);
    void SetForcePlusSign(bool on);
    void SetEmpty(bool on);
    void SetTransparent(bool on);
    void SetOverflowIndicator(const QString& text);
    void SetLeftText(const QString& text);
    void SetRightText(const QString& text);

    // uic-generated setters (see the class comment).
    void setValue(double v) { SetValue(v); }
    void setDisplayType(controls::TDisplayType t) { SetDisplayType(t); }
    void setPrecision(int v) { SetPrecision(v); }
    void setLeftSpace(int v) { SetLeftSpace(v); }
    void setLabelWidth(int v) { SetLabelWidth(v); }
    void setAlignment(controls::TAlignment a) { SetAlignment(a); }
    void setFrameStyle(controls::TFrameStyle s) { SetFrameStyle(s); }
    void setColorScheme(controls::TColorScheme s) { SetColorScheme(s); }
    void setColorLabBakG(const QColor& c) { SetColorLabBakG(c); }
    void setColorLabText(const QColor& c) { SetColorLabText(c); }
    void setColorOutBakG(const QColor& c) { SetColorOutBakG(c); }
    void setColorOutText(const QColor& c) { SetColorOutText(c); }
    void setComma(bool on) { SetComma(on); }
    void setForcePlusSign(bool on) { SetForcePlusSign(on); }
    void setEmpty(bool on) { SetEmpty(on); }
    void setTransparent(bool on) { SetTransparent(on); }
    void setOverflowIndicator(const QString& t) { SetOverflowIndicator(t); }
    void setLeftText(const QString& t) { SetLeftText(t); }
    void setRightText(const QString& t) { SetRightText(t); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Stores `value` in `field` and, if that changes it, repaints and tells
    // screen readers when the shown text changed with it. The one way every
    // setter stores, so that none can change the text silently.
    template <typename T>
    bool Store(T& field, const T& value);

    double value_ = 0.0;
    controls::TDisplayType displayType_ = controls::dtInt;
    int precision_ = 2;
    int leftSpace_ = 1;
    int labelWidth_ = 40;
    controls::TAlignment alignment_ = controls::taCenter;
    controls::TFrameStyle frameStyle_ = controls::fsLowered;
    controls::TColorScheme colorScheme_ = controls::csBWG;
    QColor colorLabBakG_;
    QColor colorLabText_ = Qt::black;
    QColor colorOutBakG_;
    QColor colorOutText_ = Qt::black;
    bool comma_ = false;
    bool forcePlusSign_ = false;
    bool empty_ = false;
    bool transparent_ = false;
    QString overflowIndicator_ = QStringLiteral("*********");
    QString leftText_;
    QString rightText_;
};
