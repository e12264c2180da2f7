#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace pf {

class Button;
class Label;
class MessageComposer;

enum class MessageComposeResult { Cancelled, Sent, Failed };

// Told how the composing ended; it usually dismisses the composer. Main thread only.
class MessageComposeDelegate : public Object {
public:
    virtual void messageComposeViewController_didFinishWithResult(MessageComposer& /*composer*/,
                                                                  MessageComposeResult /*r*/) {}
};

// Stands in for the tablet's text-message sheet: presented modally, it shows the recipients and
// the body that would be sent, with Cancel and Send. Send sends nothing: it reports the outcome
// set for it (sent, unless a test says otherwise). Main thread only.
class MessageComposer : public ViewController {
public:
    MessageComposer() = default;
    ~MessageComposer() override;
    static std::shared_ptr<MessageComposer> create() { return std::make_shared<MessageComposer>(); }

    // Whether the device could send a text: the stand-in always can.
    static bool canSendText() { return true; }

    std::string className() const override { return "MessageComposer"; }

    const std::string& body() const { return body_; }
    void setBody(std::string body);
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients);

    std::weak_ptr<MessageComposeDelegate> messageComposeDelegate() const { return delegate_; }
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeDelegate> d) {
        delegate_ = std::move(d);
    }

    // What Send reports.
    static void setSendOutcome(MessageComposeResult result);
    static MessageComposeResult sendOutcome();

    // The parts of the sheet, for the driver.
    std::shared_ptr<Button> cancelButton();
    std::shared_ptr<Button> sendButton();
    std::shared_ptr<Label> recipientsLabel();
    std::shared_ptr<Label> bodyLabel();

    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kSendTitle = "发送";

    void loadView() override;

private:
    void finish(MessageComposeResult result);
    void refresh();

    std::string body_;
    std::vector<std::string> recipients_;
    std::weak_ptr<MessageComposeDelegate> delegate_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> send_;
    std::shared_ptr<Label> recipientsLabel_;
    std::shared_ptr<Label> bodyLabel_;
};

}  // namespace pf
