#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Object.h"

// The title record of one news item or notice, as every title list of the client keeps it.
// Unset texts read as the empty text, except the serial number and the address, which read as
// none so that a caller can tell "no article" from "article 0". Main thread only.
class ZkInfoTitleModel : public pf::Object {
public:
    static std::shared_ptr<ZkInfoTitleModel> create() {
        return std::make_shared<ZkInfoTitleModel>();
    }

    std::string title() const { return title_.value_or(""); }
    void setTitle(std::string v) { title_ = std::move(v); }
    std::string date() const { return date_.value_or(""); }
    void setDate(std::string v) { date_ = std::move(v); }
    std::string time() const { return time_.value_or(""); }
    void setTime(std::string v) { time_ = std::move(v); }
    const std::optional<std::string>& serialNO() const { return serialNO_; }
    void setSerialNO(std::optional<std::string> v) { serialNO_ = std::move(v); }
    const std::optional<std::string>& URL() const { return url_; }
    void setURL(std::optional<std::string> v) { url_ = std::move(v); }
    std::string filePath() const { return filePath_.value_or(""); }
    void setFilePath(std::string v) { filePath_ = std::move(v); }
    std::string group() const { return group_.value_or(""); }
    void setGroup(std::string v) { group_ = std::move(v); }

private:
    std::optional<std::string> title_;
    std::optional<std::string> date_;
    std::optional<std::string> time_;
    std::optional<std::string> serialNO_;
    std::optional<std::string> url_;
    std::optional<std::string> filePath_;
    std::optional<std::string> group_;
};

// The article record a page hands to the article view; `type` is the view kind that shows it:
// 1 the article page, 2 the information centre, 3 the F10 page.
class ZkDetailPageData : public pf::Object {
public:
    static constexpr int32_t kTypeArticlePage = 1;
    static constexpr int32_t kTypeInformationCentre = 2;
    static constexpr int32_t kTypeF10 = 3;

    static std::shared_ptr<ZkDetailPageData> create() {
        return std::make_shared<ZkDetailPageData>();
    }

    const std::string& serialNO() const { return serialNO_; }
    void setSerialNO(std::string v) { serialNO_ = std::move(v); }
    const std::string& title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    const std::string& date() const { return date_; }
    void setDate(std::string v) { date_ = std::move(v); }
    const std::string& source() const { return source_; }
    void setSource(std::string v) { source_ = std::move(v); }
    // None: no article (the view then shows no text).
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> v) { content_ = std::move(v); }
    int32_t type() const { return type_; }
    void setType(int32_t v) { type_ = v; }

private:
    std::string serialNO_;
    std::string title_;
    std::string date_;
    std::string source_;
    std::optional<std::string> content_;
    int32_t type_ = 0;
};
