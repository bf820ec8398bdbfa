#pragma once
// Image: a sprite or a solid colour filling the rect.
//
//   Simple  the picture stretched over the rect (a solid colour without a sprite).
//   Sliced  nine parts: the corners keep their size (`border`, sprite pixels at `pixelsPerUnit`
//           pixels per canvas unit), the edges stretch along one axis and the centre along both.
//           Borders wider than the rect shrink in proportion.
//   Filled  the part `fillAmount` (0..1) of the picture from `fillOrigin`, for bars: horizontal
//           from the left (origin 0) or the right (1), vertical from the bottom (0) or the top (1).
//
// `enabled` switches the drawing (and the raycast target) on and off. In assets the kind is the
// field "imageType" ("type" names the component class).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

class Sprite;

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical };

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    void Reflect(Reflector& r) override;

    /// Resource path of the sprite ("UI/Frame" for assets/UI/Frame.png), empty for none.
    const std::string& spritePath() const { return m_spritePath; }
    /// Loads through the sprite cache; a bad path logs one line and draws the colour only.
    void SetSprite(std::string path);
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    const Sprite* sprite() const { return m_sprite.get(); }

    ImageType type() const { return m_type; }
    void SetType(ImageType type);
    /// Left, bottom, right, top, in sprite pixels.
    Vec4 border() const { return m_border; }
    void SetBorder(Vec4 border);
    bool fillCenter() const { return m_fillCenter; }
    void SetFillCenter(bool value);
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);  ///< 0 or 1
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);  ///< clamped to 0..1
    float pixelsPerUnit() const { return m_pixelsPerUnit; }

protected:
    void Awake() override;
    void BuildMesh(UIMesh& out) override;

private:
    void BuildSliced(UIMesh& out, const Rect& r) const;
    void BuildFilled(UIMesh& out, const Rect& r) const;

    std::string m_spritePath;
    std::shared_ptr<const Sprite> m_sprite;
    bool m_spriteResolved = false;
    ImageType m_type = ImageType::Simple;
    Vec4 m_border{0.0f};
    bool m_fillCenter = true;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
    float m_pixelsPerUnit = 1.0f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, "Simple", "Sliced", "Filled");
ENGINE_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical");
