// When the panel's tooltips show and hide, driven by the pointer's and the focus's events.
#include "Tooltips.h"

namespace
{
    /** A tip shown or hidden this short a time ago is replaced at once by the next one. */
    constexpr juce::uint32 tipChangesAtOnceMs = 500;

    /** Moving further than this from where the delay began starts the delay again. */
    constexpr float restingDistance = 12.0f;

    /** The tip JUCE's TooltipWindow would show for a component under the pointer. */
    juce::String tipFor (juce::Component* component)
    {
        if (component == nullptr || ! juce::Process::isForegroundProcess()
            || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            return {};

        if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
            if (! component->isCurrentlyBlockedByAnotherModalComponent())
                return client->getTooltip();

        return {};
    }
} // namespace

Tooltips::Tooltips (juce::Component& watchedComponent)
    : watched (watchedComponent)
{
    if (! juce::Desktop::getInstance().getMainMouseSource().canHover())
        return;

    watched.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

Tooltips::~Tooltips()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    watched.removeMouseListener (this);
}

void Tooltips::mouseEnter (const juce::MouseEvent&)
{
    update();
}

void Tooltips::mouseExit (const juce::MouseEvent&)
{
    update();
}

void Tooltips::mouseMove (const juce::MouseEvent&)
{
    update();
}

void Tooltips::mouseDown (const juce::MouseEvent&)
{
    dismissed = popup.isVisible();
    update();
}

void Tooltips::mouseUp (const juce::MouseEvent&)
{
    update();
}

void Tooltips::mouseDrag (const juce::MouseEvent&)
{
    update();
}

void Tooltips::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    dismissed = popup.isVisible();
    update();
}

void Tooltips::globalFocusChanged (juce::Component*)
{
    // A message box that opens, or the window that loses the focus, takes the tip away.
    update();
}

void Tooltips::timerCallback()
{
    stopTimer();
    update();
}

void Tooltips::update()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto* component = source.isTouch() ? nullptr : source.getComponentUnderMouse();
    const auto tip = tipFor (component);
    const auto pointer = source.getScreenPosition();
    const auto now = juce::Time::getMillisecondCounter();

    const auto tipChanged = tip != lastTipUnderPointer || component != lastComponentUnderPointer.getComponent();
    lastComponentUnderPointer = component;
    lastTipUnderPointer = tip;

    if (tipChanged || dismissed || pointer.getDistanceFrom (delayStartPosition) > restingDistance)
    {
        delayStartTime = now;
        delayStartPosition = pointer;
    }

    if (popup.isVisible() || now < lastHideTime + tipChangesAtOnceMs)
    {
        if (component == nullptr || dismissed || tip.isEmpty())
            hideTip();
        else if (tipChanged)
            showTip (tip, pointer);
    }
    else if (tip.isNotEmpty() && tip != popup.getTipShowing() && now > delayStartTime + (juce::uint32) delayBeforeTipMs)
    {
        showTip (tip, pointer);
    }

    if (! popup.isVisible() && tip.isNotEmpty())
        lookAgainWhenDue (now);

    dismissed = false;
}

void Tooltips::showTip (const juce::String& tip, juce::Point<float> pointer)
{
    stopTimer();

    // Not where the pointer was last pressed: a click that has just hidden a tip does not
    // bring it back until the pointer moves.
    if (juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownPosition() != pointer)
        popup.show (tip, pointer.roundToInt(), lastComponentUnderPointer.getComponent());
}

void Tooltips::hideTip()
{
    stopTimer();

    if (! popup.isVisible())
        return;

    popup.hide();
    lastHideTime = juce::Time::getMillisecondCounter();
}

void Tooltips::lookAgainWhenDue (juce::uint32 now)
{
    // Once the delay is over and no tip has gone just now; a time already past waits for the
    // pointer's next event instead.
    const auto due = juce::jmax (lastHideTime + tipChangesAtOnceMs, delayStartTime + (juce::uint32) delayBeforeTipMs + 1);

    if (due > now)
        startTimer ((int) (due - now));
}
