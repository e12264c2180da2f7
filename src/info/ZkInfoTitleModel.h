#pragma once

#include <optional>
#include <string>

#include "platform/base/Object.h"

// The title record of one news item or notice. Its fields are unset at creation: the texts read
// as empty, the serial number and the address as none.
class ZkInfoTitleModel : public pf::Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    const std::string& date() const { return date_; }
    void setDate(std::string v) { date_ = std::move(v); }
    const std::string& time() const { return time_; }
    void setTime(std::string v) { time_ = std::move(v); }
    const std::optional<std::string>& serialNO() const { return serialNO_; }
    void setSerialNO(std::optional<std::string> v) { serialNO_ = std::move(v); }
    const std::optional<std::string>& URL() const { return url_; }
    void setURL(std::optional<std::string> v) { url_ = std::move(v); }
    const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string v) { filePath_ = std::move(v); }
    const std::string& group() const { return group_; }
    void setGroup(std::string v) { group_ = std::move(v); }

private:
    std::string title_;
    std::string date_;
    std::string time_;
    std::optional<std::string> serialNO_;
    std::optional<std::string> url_;
    std::string filePath_;
    std::string group_;
};
