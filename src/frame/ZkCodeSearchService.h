#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"

class ZkNetEvent;
class ZkSearchCodeInfo;

// A result row of a code search: a ZkSearchCodeInfo from the server's code query, or a ZkHotKey
// from the local hot-key table.
using ZkSearchResults = std::vector<std::shared_ptr<pf::Object>>;

// The receiver of a code search service's results. Main thread.
class ZkCodeSearchServiceDelegate {
public:
    virtual ~ZkCodeSearchServiceDelegate() = default;
    virtual void searchResultWithArray(const ZkSearchResults& results) = 0;
};

// A code search without a view: the access service's code query (104/200) for a typed text, the
// results handed to a delegate, optionally behind the matching hot keys. The typed text reaches
// the server only as the query's "code" column. Main thread.
class ZkCodeSearchService : public pf::Object, public ZkNetworkListener {
public:
    static constexpr int32_t kCount = 20;
    static constexpr int32_t kHotKeyLimit = 10;

    static std::shared_ptr<ZkCodeSearchService> init() {
        return std::make_shared<ZkCodeSearchService>();
    }
    ZkCodeSearchService() = default;
    ~ZkCodeSearchService() override;

    // The text trimmed of blanks and line ends; an empty text answers an empty list (queued to
    // the main thread) and sends nothing.
    void searchWithText(const std::string& text);
    // The query's answer: rows with a code become results, others are skipped; an answer that
    // does not read gives an empty list.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The JSON array of code results: "stock_code", "stock_name", "stock_type" (decimal text) and
    // "stock_py" for each, in order. Rows that are no code results are left out.
    static std::string jsonStringWithArray(const ZkSearchResults& results);

    // How an answer to a code query failed, so that it gave no results: no answer in time (the
    // client's time-out or the server's "网络超时"), an error envelope, a body that is missing or
    // does not read (no row of it whole), a refusal in the body (a first row whose "error_no" is
    // anything but empty or 0), or a query that could not be sent.
    struct Failure {
        // The server's own words for it, when it gave some: the "error_info" of an error
        // envelope that is no time-out, or of the refusal in the body. Empty otherwise.
        std::string serverInfo;
    };

    // The code results of a code query answer, in row order: rows with an empty code are
    // skipped; rows that cannot be a security (a code longer than 32 bytes or not UTF-8, a code
    // type outside 16 bits) are skipped and named in *error, as is an envelope error, a refusal
    // in the body or a body that does not read. A failed answer gives no results and, when asked
    // for, its *failure; an answer that read gives none. withPinyin also keeps "stock_py".
    static std::vector<std::shared_ptr<pf::Object>> codeResultsOfAnswer(
        const ZkNetEvent& event, bool withPinyin, std::string* error,
        std::optional<Failure>* failure = nullptr);
    // The same for the trade pages' code query (104/217): the securities with their exchange
    // types.
    static std::vector<std::shared_ptr<ZkSearchCodeInfo>> tradeCodeResultsOfAnswer(
        const ZkNetEvent& event, std::string* error, std::optional<Failure>* failure = nullptr);
    // The trade pages' code query for a text (kCount rows at most), its "type" the search type.
    static std::shared_ptr<ZkNetEvent> tradeCodeQueryEvent(const std::string& text,
                                                           int32_t searchType);
    // The hot keys matching the text, at most 10 (none for an empty text or without the table).
    static ZkSearchResults hotKeysFor(const std::string& text);
    // The list both searches show: the hot keys of hotKeyText (none for an empty text) before
    // the code results of the answer, merged (mergeResults). No event: the query could not be
    // sent, so only the hot keys are known. What does not read is named in *error.
    static ZkSearchResults resultsOfAnswer(const ZkNetEvent* event, const std::string& hotKeyText,
                                           bool withPinyin, std::string* error);
    // Hot keys, then code results, so that every row opens what it shows and no security shows
    // twice: a hot key whose target runs nothing is left out; a code result that repeats a
    // security (the same code and code type) is left out; a hot key that opens a security the
    // code results hold gives its place to that result, named as the code table names it.
    static ZkSearchResults mergeResults(const ZkSearchResults& hotKeys,
                                        const ZkSearchResults& codeRows);
    // The code query for a text in a market (kCount rows at most), as both searches send it.
    static std::shared_ptr<ZkNetEvent> codeQueryEvent(const std::string& text, int32_t marketType);

    int32_t searchMarketType() const { return searchMarketType_; }
    void setSearchMarketType(int32_t type) { searchMarketType_ = type; }
    // Not retained.
    std::shared_ptr<ZkCodeSearchServiceDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZkCodeSearchServiceDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool haveHotKeyResult() const { return haveHotKeyResult_; }
    void setHaveHotKeyResult(bool on) { haveHotKeyResult_ = on; }
    const std::string& searchText() const { return searchText_; }
    // Why the last answer, or some of its rows, did not give results; none when all read.
    const std::optional<std::string>& lastAnswerError() const { return lastAnswerError_; }

private:
    int32_t searchMarketType_ = 0;
    std::weak_ptr<ZkCodeSearchServiceDelegate> delegate_;
    bool haveHotKeyResult_ = false;
    std::string searchText_;
    // The event id of the query now awaited; answers of earlier queries are dropped.
    int32_t pendingEventId_ = -1;
    std::optional<std::string> lastAnswerError_;
};
