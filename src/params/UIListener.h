#pragma once

#include <memory>

namespace qvr_midi
{
class Parameter;

/** A page that learns of value changes of the parameters it shows (installed with
    Parameter::set_value_updated_callback). Deliveries queued for a page that has since been
    destroyed are dropped: every page carries a token that queued deliveries hold weakly. Pages
    are created and destroyed on the message thread, where deliveries run. */
class UIListener
{
public:
    UIListener() : token(std::make_shared<int>(0)) {}
    virtual ~UIListener() = default;

    UIListener(const UIListener&) = delete;
    UIListener& operator=(const UIListener&) = delete;

    /** A parameter the page listens to changed (message thread). `id` is the number the page gave
        when it installed the callback. */
    virtual void value_updated(int id, Parameter* parameter, int value) = 0;

    /** The token that deliveries hold weakly; it expires with the page. */
    std::weak_ptr<int> get_listener_token() const noexcept { return token; }

private:
    std::shared_ptr<int> token;
};

} // namespace qvr_midi
