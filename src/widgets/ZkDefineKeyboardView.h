#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"
#include "widgets/ZkKeyboardView.h"

// A key laid out from a key description of "keysdefine.txt".
class ZkDefineKeyboardKey : public ZkKeyboardKey {
public:
    std::string className() const override { return "ZkDefineKeyboardKey"; }
    // Applies the description: key type, frame, input text, images, title, colours, tag.
    virtual void setPropertyWithDic(const pf::Value::Dictionary& dic);
};

// "normal" keys: fixed backgrounds.
class ZkNormalKeyboardKey : public ZkDefineKeyboardKey {
public:
    std::string className() const override { return "ZkNormalKeyboardKey"; }
    void setPropertyWithDic(const pf::Value::Dictionary& dic) override;
};

// "function" keys: fixed backgrounds.
class ZkFunctionKeyboardKey : public ZkDefineKeyboardKey {
public:
    std::string className() const override { return "ZkFunctionKeyboardKey"; }
    void setPropertyWithDic(const pf::Value::Dictionary& dic) override;
};

// "sys_normal" keys: fixed backgrounds, a black title unless the description gives a colour.
class ZkSystemNormalKeyboardKey : public ZkDefineKeyboardKey {
public:
    std::string className() const override { return "ZkSystemNormalKeyboardKey"; }
    void setPropertyWithDic(const pf::Value::Dictionary& dic) override;
};

// A keypad laid out from one entry of the key definition file "keysdefine.txt" (JSON) in the
// bundle: its name, decoration images and keys. The file comes from outside: a missing or broken
// file or entry leaves a keypad with only its background and an empty name, and a malformed
// decorator or key is skipped; each is reported in definitionErrors() and on the error output.
class ZkDefineKeyboardView : public ZkKeyboardView {
public:
    static constexpr const char* kFileName = "keysdefine.txt";

    // The "stockv2" entry of the shipped file.
    explicit ZkDefineKeyboardView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    static std::shared_ptr<ZkDefineKeyboardView> initWithFrame(const pf::Rect& frame);
    // The entry of the given definition text (for other definitions and for tests).
    ZkDefineKeyboardView(const pf::Rect& frame, std::string defineKey, std::string_view text);

    std::string className() const override { return "ZkDefineKeyboardView"; }
    std::string shortName() const override { return name_; }
    const std::string& name() const { return name_; }
    // The entry this keypad is laid out from.
    const std::string& defineKey() const { return defineKey_; }
    // What was wrong with the definition, one line each; empty when all was well.
    const std::vector<std::string>& definitionErrors() const { return errors_; }

    // A key of the class the description's "type" names, with the description applied.
    static std::shared_ptr<ZkDefineKeyboardKey> _keyWithKeyDic(const pf::Value::Dictionary& dic);

protected:
    // The entry of the shipped file (subclasses name their own).
    ZkDefineKeyboardView(const pf::Rect& frame, std::string defineKey);

private:
    void build(std::string_view text, bool fileRead);
    void addError(std::string error);

    std::string name_;
    std::string defineKey_;
    std::vector<std::string> errors_;
};

// Keypad type 0: the "stockv2" entry.
class ZkStockV2KeyboardView : public ZkDefineKeyboardView {
public:
    explicit ZkStockV2KeyboardView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    static std::shared_ptr<ZkStockV2KeyboardView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkStockV2KeyboardView"; }
};

// Keypad type 1: the "system" entry.
class zkSystemKeyboardView : public ZkDefineKeyboardView {
public:
    explicit zkSystemKeyboardView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    static std::shared_ptr<zkSystemKeyboardView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "zkSystemKeyboardView"; }
};
