#pragma once

#include <QColor>
#include <QPushButton>

namespace mivo::studio {

/// An owner-drawn push button: a rounded rectangle (mode 0, 15 x 15 corners) or an ellipse
/// (mode 1) in a base colour, with hover, pressed and disabled colours (each the base colour until
/// set), an optional bevel and the caption centred on one line.
class TShapeButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TShapeButton(const QString& caption, QWidget* parent = nullptr);

    int Mode() const { return mode_; }
    /// 0 or 1; any other mode raises "unsupported Mode".
    void SetMode(int mode);
    QColor BaseColor() const { return base_; }
    void SetBaseColor(const QColor& c);
    QColor HoverColor() const { return hover_.isValid() ? hover_ : base_; }
    void SetHoverColor(const QColor& c) {
        hover_ = c;
        update();
    }
    QColor PressedColor() const { return pressed_.isValid() ? pressed_ : base_; }
    void SetPressedColor(const QColor& c) {
        pressed_ = c;
        update();
    }
    QColor DisabledColor() const { return disabled_.isValid() ? disabled_ : base_; }
    void SetDisabledColor(const QColor& c) {
        disabled_ = c;
        update();
    }
    QColor CaptionColor() const { return caption_; }
    void SetCaptionColor(const QColor& c) {
        caption_ = c;
        update();
    }
    bool Bevel() const { return bevel_; }
    void SetBevel(bool bevel) {
        bevel_ = bevel;
        update();
    }
    /// The colour the button is drawn in now (disabled, pressed, hovered or base).
    QColor CurrentColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int mode_ = 0;
    QColor base_ = QColor(0xFF, 0x80, 0x00);
    QColor hover_;
    QColor pressed_;
    QColor disabled_;
    QColor caption_ = Qt::white;
    bool bevel_ = false;
    bool hovered_ = false;
};

}  // namespace mivo::studio
