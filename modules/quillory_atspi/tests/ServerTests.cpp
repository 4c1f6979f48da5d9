// Each AT-SPI interface of the server called over a private bus as a screen reader calls it,
// its answers compared with what the module's model says of the same widget.

#include "LocaleVariables.h"
#include "ServedWindow.h"

#include <quillory_atspi/model/Geometry.h>
#include <quillory_atspi/server/DbusNames.h>

#include <cmath>

using atspitest::Reference;
using atspitest::ServedWindow;
using quillory::atspi::CoordinateType;

namespace
{
    // These names are what callOn, pathOf and handlerOf take to find a widget.
    // EachWidgetIsAnsweredAsTheModelReadsIt walks this list, so a name left out of it is not
    // compared there.
    const char* const allWidgets[] = { "play", "loop", "transpose", "progress", "rate", "notes", "password", "instrument" };

    // Puts a state set in the form a GetState reply has: two 32-bit words, the low one first. The
    // order matters because the vectors are compared element by element.
    std::vector<std::uint32_t> wordsOf (quillory::atspi::StateSet states)
    {
        return { states.lowWord(), states.highWord() };
    }

    // The names are copied into std::string so that EXPECT_EQ compares their text rather than
    // pointers. The comparison also covers their order, so the server has to list the interfaces
    // in the order interfaceNames gives them.
    std::vector<std::string> interfaceNamesOf (const juce::AccessibilityHandler& handler)
    {
        std::vector<std::string> names;

        for (const auto* name : quillory::atspi::interfaceNames (quillory::atspi::interfacesOf (handler), false))
            names.emplace_back (name);

        return names;
    }

    // Looks at direct children only, in child order, and returns the first of the wanted type,
    // still owned by its parent. The result is nullptr when there is none, so callers have to
    // check it before use.
    template <typename ComponentType>
    ComponentType* findChildOfType (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                return typed;

        return nullptr;
    }

    // Six U+2022 bullets, one for each character the password field is expected to show. In UTF-8
    // a bullet takes three bytes, so the string is 18 bytes long although it stands for six
    // characters.
    const auto hiddenPassword = juce::String::repeatedString (juce::String::charToString (0x2022), 6).toStdString();
} // namespace

// Follows the link between root and window in both directions: the root's child 0 must be the
// window, and the window must name the root as its parent, with index 0. A client walking up or
// down the tree then arrives at the same objects.
TEST_F (ServedWindow, TheRootIsTheApplicationHoldingTheWindow)
{
    EXPECT_EQ (callOn ("root", "Accessible", "GetRole").readUint(), (std::uint32_t) quillory::atspi::Role::application);
    EXPECT_EQ (callOn ("root", "Accessible", "GetRoleName").readString(), "application");
    EXPECT_EQ (callOn ("root", "Accessible", "GetInterfaces").readStrings(), (std::vector<std::string> { "org.a11y.atspi.Accessible", "org.a11y.atspi.Application" }));
    // With no parent to be counted in, the root answers -1 rather than an error or 0, which would
    // be a real position.
    EXPECT_EQ (callOn ("root", "Accessible", "GetIndexInParent").readInt(), -1);
    EXPECT_EQ (callOn ("root", "Accessible", "GetState").readUints(), (std::vector<std::uint32_t> { 0, 0 }));
    EXPECT_EQ (getProperty (quillory::atspi::rootPath, "Accessible", "ChildCount").readVariant<int> ("i"), 1);
    // A reference is a bus name together with an object path, and both are compared: the right
    // path under another connection's name would lead a client elsewhere.
    EXPECT_EQ (callOn ("root", "Accessible", "GetChildAtIndex", "i", 0).readReference(), (Reference { serverName, pathOf ("window") }));
    EXPECT_EQ (callOn ("window", "Accessible", "GetApplication").readReference(), (Reference { serverName, quillory::atspi::rootPath }));

    // Never embedded (there is no registry here), it has no parent.
    EXPECT_EQ (getProperty (quillory::atspi::rootPath, "Accessible", "Parent").readReferenceVariant(), (Reference { "", quillory::atspi::nullPath }));

    EXPECT_EQ (getProperty (pathOf ("window"), "Accessible", "Name").readStringVariant(), "Served");
    EXPECT_EQ (getProperty (pathOf ("window"), "Accessible", "Parent").readReferenceVariant(), (Reference { serverName, quillory::atspi::rootPath }));
    EXPECT_EQ (callOn ("window", "Accessible", "GetIndexInParent").readInt(), 0);
}

// The expected values are computed from the live handler when the call is made, so this checks
// that the server passes the model's answers on unchanged. It does not check that the model itself
// is right about a widget.
TEST_F (ServedWindow, EachWidgetIsAnsweredAsTheModelReadsIt)
{
    for (const auto* id : allWidgets)
    {
        SCOPED_TRACE (id);
        auto& handler = handlerOf (id);

        EXPECT_EQ (callOn (id, "Accessible", "GetRole").readUint(), (std::uint32_t) quillory::atspi::roleOf (handler));
        EXPECT_EQ (callOn (id, "Accessible", "GetRoleName").readString(), quillory::atspi::roleName (quillory::atspi::roleOf (handler)));
        // The localized role name is expected to be the same text as the plain one, so no
        // translation is applied here.
        EXPECT_EQ (callOn (id, "Accessible", "GetLocalizedRoleName").readString(), quillory::atspi::roleName (quillory::atspi::roleOf (handler)));
        EXPECT_EQ (callOn (id, "Accessible", "GetState").readUints(), wordsOf (quillory::atspi::statesOf (handler)));
        EXPECT_EQ (callOn (id, "Accessible", "GetInterfaces").readStrings(), interfaceNamesOf (handler));
        EXPECT_EQ (getProperty (pathOf (id), "Accessible", "Name").readStringVariant(), quillory::atspi::nameOf (handler).toStdString());
        EXPECT_EQ (getProperty (pathOf (id), "Accessible", "Description").readStringVariant(), handler.getDescription().toStdString());
        EXPECT_EQ (getProperty (pathOf (id), "Accessible", "Parent").readReferenceVariant(), (Reference { serverName, pathOf ("window") }));

        const auto index = callOn (id, "Accessible", "GetIndexInParent").readInt();
        // The index is used as a subscript below, so a bad one has to stop the test here instead
        // of reading outside windowChildren. ASSERT leaves the whole test, so the widgets after
        // this one are then not looked at.
        ASSERT_GE (index, 0);
        ASSERT_LT (index, (int) windowChildren.size());
        // The index is checked both ways: it must pick this widget's path out of windowChildren,
        // and GetChildAtIndex given the same number must lead back to the widget.
        EXPECT_EQ (windowChildren[(size_t) index], pathOf (id));
        EXPECT_EQ (callOn ("window", "Accessible", "GetChildAtIndex", "i", index).readReference(), (Reference { serverName, pathOf (id) }));
    }

    EXPECT_EQ (getProperty (pathOf ("window"), "Accessible", "ChildCount").readVariant<int> ("i"), (int) windowChildren.size());
    // For relations and attributes the contents are not compared: the first reply must have
    // something to read and the second must not be an error.
    EXPECT_EQ (callOn ("play", "Accessible", "GetRelationSet").isAtEnd(), false);
    EXPECT_EQ (callOn ("play", "Accessible", "GetAttributes").isError(), false);
}

TEST_F (ServedWindow, TheApplicationNamesItsToolkitAndKeepsTheIdItIsGiven)
{
    EXPECT_EQ (getProperty (quillory::atspi::rootPath, "Application", "ToolkitName").readStringVariant(), "JUCE");
    EXPECT_EQ (getProperty (quillory::atspi::rootPath, "Application", "AtspiVersion").readStringVariant(), "2.1");
    // The version of the JUCE the module was built with, as JUCE itself gives it.
    EXPECT_EQ ("JUCE v" + juce::String (getProperty (quillory::atspi::rootPath, "Application", "Version").readStringVariant()), juce::SystemStats::getJUCEVersion());
    EXPECT_EQ (callOn ("root", "Application", "GetApplicationBusAddress").readString(), "");

    // The signature "ssv" takes the interface, the property and a variant, and the variant needs
    // its own type before its value: "i", then 42. Reading the Id back afterwards shows that the
    // number was stored and not merely accepted.
    auto set = call (quillory::atspi::rootPath, "org.freedesktop.DBus.Properties", "Set", atspitest::BusClient::with ("ssv", "org.a11y.atspi.Application", "Id", "i", 42));
    EXPECT_FALSE (set.isError()) << set.errorName();
    EXPECT_EQ (getProperty (quillory::atspi::rootPath, "Application", "Id").readVariant<int> ("i"), 42);
}

TEST_F (ServedWindow, EachLocaleIsTheOneTheEnvironmentGivesItsCategory)
{
    // LC_COLLATE is set apart from LANG so that the two categories must give different answers.
    // Messages has no variable of its own in this list and falls back to LANG. The object is named
    // so that it lives through the calls below.
    const atspitest::LocaleVariables variables ({ { "LANG", "de_DE.UTF-8" }, { "LC_COLLATE", "sv_SE.UTF-8" } });
    const auto messages = 0u, collate = 1u;

    EXPECT_EQ (callOn ("root", "Application", "GetLocale", "u", messages).readString(), "de_DE.UTF-8");
    EXPECT_EQ (callOn ("root", "Application", "GetLocale", "u", collate).readString(), "sv_SE.UTF-8");

    // The Locale property has to agree with the messages category, for the root as well as for a
    // widget. If it followed collation it would read sv_SE.UTF-8.
    for (const auto* object : { "root", "play" })
        EXPECT_EQ (getProperty (pathOf (object), "Accessible", "Locale").readStringVariant(), "de_DE.UTF-8") << object;
}

TEST_F (ServedWindow, ExtentsAndPointsAreTheModelsInEveryCoordinateType)
{
    // The numbers are sent as they travel on the bus and cast to CoordinateType for the model, so
    // the enum's values have to stay equal to the protocol's.
    for (std::uint32_t type : { 0u, 1u, 2u })
    {
        SCOPED_TRACE (type);
        const auto expected = quillory::atspi::extentsOf (handlerOf ("play"), (CoordinateType) type);

        EXPECT_EQ (callOn ("play", "Component", "GetExtents", "u", type).readRectangle(), expected);

        // The reply is read in sequence, so the first readInt is x and the second is y. Swapping
        // the two lines would compare the wrong pairs.
        auto position = callOn ("play", "Component", "GetPosition", "u", type);
        EXPECT_EQ (position.readInt(), expected.getX());
        EXPECT_EQ (position.readInt(), expected.getY());

        const auto centre = expected.getCentre();
        EXPECT_TRUE (callOn ("play", "Component", "Contains", "iiu", centre.x, centre.y, type).readBool());
        // The right edge is exclusive. Within its parent the button starts at x 10 and is 240
        // wide, so it covers 10 to 249 and getRight gives 250, the first column outside it.
        EXPECT_FALSE (callOn ("play", "Component", "Contains", "iiu", expected.getRight(), centre.y, type).readBool());
    }

    // A size is the same in any coordinate system, so GetSize takes no type and is asked once,
    // outside the loop.
    auto size = callOn ("play", "Component", "GetSize");
    EXPECT_EQ (size.readInt(), 240);
    EXPECT_EQ (size.readInt(), 28);

    // The window is asked, not the editor, so the server has to find the child under the point by
    // itself. The type 0 sent here is the screen type the point was computed in.
    const auto onNotes = quillory::atspi::extentsOf (handlerOf ("notes"), CoordinateType::screen).getCentre();
    EXPECT_EQ (callOn ("window", "Component", "GetAccessibleAtPoint", "iiu", onNotes.x, onNotes.y, 0u).readReference(), (Reference { serverName, pathOf ("notes") }));

    const auto geometry = quillory::atspi::extentsOf (handlerOf ("window"), CoordinateType::screen);
    // Five pixels beyond the right edge nothing is hit. That is a normal answer and not an error:
    // the null path under the server's own name, unlike the root's missing parent, whose bus name
    // is empty.
    EXPECT_EQ (callOn ("window", "Component", "GetAccessibleAtPoint", "iiu", geometry.getRight() + 5, geometry.getY(), 0u).readReference(), (Reference { serverName, quillory::atspi::nullPath }));

    EXPECT_EQ (callOn ("window", "Component", "GetLayer").readUint(), 7u);
    EXPECT_EQ (callOn ("play", "Component", "GetLayer").readUint(), 3u);
    EXPECT_EQ (callOn ("play", "Component", "GetAlpha").readDouble(), 1.0);
    // Requests to move or scroll a widget are turned down with a plain false. The bounds are
    // compared afterwards because the reply alone would not show that the button stayed where it
    // was.
    EXPECT_FALSE (callOn ("play", "Component", "SetExtents", "iiiiu", 0, 0, 10, 10, 0u).readBool());
    EXPECT_FALSE (callOn ("play", "Component", "ScrollTo", "u", 0u).readBool());
    EXPECT_EQ (play.getBounds(), juce::Rectangle<int> (10, 10, 240, 28)) << "a client moved the button";
}

// The editor takes the focus first, so the button's turn shows the focus moving and not just
// staying where it was. The false passed to hasKeyboardFocus asks about the component itself and
// leaves its children out.
TEST_F (ServedWindow, GrabFocusGivesTheWidgetTheKeyboardFocus)
{
    EXPECT_TRUE (callOn ("notes", "Component", "GrabFocus").readBool());
    EXPECT_TRUE (notes.hasKeyboardFocus (false));

    EXPECT_TRUE (callOn ("play", "Component", "GrabFocus").readBool());
    EXPECT_TRUE (play.hasKeyboardFocus (false));
}

TEST_F (ServedWindow, ActionsAreNamedAndDone)
{
    EXPECT_EQ (getProperty (pathOf ("play"), "Action", "NActions").readVariant<int> ("i"), 1);
    EXPECT_EQ (callOn ("play", "Action", "GetName", "i", 0).readString(), "click");
    EXPECT_EQ (callOn ("play", "Action", "GetLocalizedName", "i", 0).readString(), "click");
    EXPECT_EQ (callOn ("play", "Action", "GetDescription", "i", 0).readString(), "");
    EXPECT_EQ (callOn ("play", "Action", "GetKeyBinding", "i", 0).readString(), "");

    int clicks = 0;
    play.onClick = [&clicks]
    {
        ++clicks;
    };
    // A true reply is not taken as proof that the click has run. The message loop is run until the
    // count reaches 1, which allows for a click delivered after the reply.
    EXPECT_TRUE (callOn ("play", "Action", "DoAction", "i", 0).readBool());
    EXPECT_TRUE (atspitest::runLoopUntil ([&]
                                          {
                                              return clicks == 1;
                                          }));

    // A toggle button has two actions, the click at index 0 and the toggle at index 1. The button
    // starts switched on, so doing the toggle once must leave it off.
    EXPECT_EQ (getProperty (pathOf ("loop"), "Action", "NActions").readVariant<int> ("i"), 2);
    EXPECT_EQ (callOn ("loop", "Action", "GetName", "i", 1).readString(), "toggle");
    EXPECT_TRUE (callOn ("loop", "Action", "DoAction", "i", 1).readBool());
    EXPECT_TRUE (atspitest::runLoopUntil ([this]
                                          {
                                              return ! loop.getToggleState();
                                          }));
    // Comparing the reply with the model would still pass if both kept a stale checked state, so
    // the next line asks the model directly that the state has gone.
    EXPECT_EQ (callOn ("loop", "Accessible", "GetState").readUints(), wordsOf (quillory::atspi::statesOf (handlerOf ("loop"))));
    EXPECT_FALSE (quillory::atspi::statesOf (handlerOf ("loop")).has (quillory::atspi::State::checked));
}

// A message box keeps the window's controls from the mouse and keys, and from a client's
// actions too; the editor a value box opens inside the window keeps nothing from them.
TEST_F (ServedWindow, NoActionIsDoneBehindAModalWindowButBesideAnInlineEditorItIs)
{
    int clicks = 0;
    play.onClick = [&clicks]
    {
        ++clicks;
    };

    atspitest::TestWindow box ("Message", { 600, 100, 200, 100 });
    // The box has to be modal before the actions are tried. The false means that it does not take
    // the keyboard focus.
    box.enterModalState (false);
    EXPECT_FALSE (callOn ("play", "Action", "DoAction", "i", 0).readBool());
    EXPECT_FALSE (callOn ("loop", "Action", "DoAction", "i", 1).readBool());
    // A click may be queued instead of done at once. Running the queue before the counts are read
    // keeps a late click from slipping past the checks.
    EXPECT_TRUE (atspitest::runQueuedMessages());
    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (loop.getToggleState());
    // The box's modal state has to end before the second half, or the button would still be
    // blocked for the first reason and the editor's effect could not be seen.
    box.exitModalState (0);

    // The value box is a Label that is a direct child of the slider. The pointer is asserted
    // before use because the search gives nullptr when the slider has no such child.
    auto* valueBox = findChildOfType<juce::Label> (transpose);
    ASSERT_NE (valueBox, nullptr);
    valueBox->showEditor();
    // Makes sure that the label really is modal. Without this the action below could succeed
    // simply because nothing was modal, and the difference between the two kinds of modal
    // component would go untested.
    ASSERT_TRUE (valueBox->isCurrentlyModal());

    EXPECT_TRUE (callOn ("play", "Action", "DoAction", "i", 0).readBool());
    EXPECT_TRUE (atspitest::runLoopUntil ([&clicks]
                                          {
                                              return clicks == 1;
                                          }));
    // Closes the editor and discards what it holds, so the slider's value is not changed by it.
    valueBox->hideEditor (true);
}

TEST_F (ServedWindow, TheKeysAnApplicationGivesAControlAreItsClicksKeyBinding)
{
    // The string is attached to the component as a property and must come back unaltered, with the
    // empty part between its two semicolons kept.
    play.getProperties().set (quillory::atspi::keyBindingProperty, "<Alt>p;;F5");
    loop.getProperties().set (quillory::atspi::keyBindingProperty, "<Alt>l");

    EXPECT_EQ (callOn ("play", "Action", "GetKeyBinding", "i", 0).readString(), "<Alt>p;;F5");
    EXPECT_EQ (callOn ("loop", "Action", "GetKeyBinding", "i", 0).readString(), "<Alt>l");
    EXPECT_EQ (callOn ("loop", "Action", "GetKeyBinding", "i", 1).readString(), "") << "the keys are the click's, not the toggle's";
    // Index 1 exists but has no keys, so it gives an empty string. Index 2 is past the last of the
    // two actions, so it gives an error. A client can tell the two cases apart.
    EXPECT_TRUE (callOn ("loop", "Action", "GetKeyBinding", "i", 2).isError());
}

TEST_F (ServedWindow, GetActionsGivesEachActionTheKeyBindingGetKeyBindingGives)
{
    play.getProperties().set (quillory::atspi::keyBindingProperty, "<Alt>p;;F5");
    loop.getProperties().set (quillory::atspi::keyBindingProperty, "<Alt>l");

    for (const auto* id : { "play", "loop" })
    {
        SCOPED_TRACE (id);
        const auto actions = callOn (id, "Action", "GetActions").readStringTriples();
        // The sizes must agree before the loop, which asks for names and bindings by the same
        // indexes. A shorter or longer list would pair entries wrongly or miss some.
        ASSERT_EQ (actions.size(), quillory::atspi::actionsOf (handlerOf (id)).size());

        for (size_t i = 0; i < actions.size(); ++i)
        {
            // In a triple the name is at 0 and the key binding at 2. Both are compared with what
            // the single calls answer for the same index.
            EXPECT_EQ (actions[i][0], callOn (id, "Action", "GetName", "i", (int) i).readString());
            EXPECT_EQ (actions[i][2], callOn (id, "Action", "GetKeyBinding", "i", (int) i).readString());
        }

        // Ties the first action to the component's own property. Otherwise GetActions and
        // GetKeyBinding could both give an empty string and still agree.
        EXPECT_EQ (actions[0][2], handlerOf (id).getComponent().getProperties()[quillory::atspi::keyBindingProperty].toString().toStdString());
    }
}

TEST_F (ServedWindow, AValueIsReadAndSetWithinItsRange)
{
    // The doubles are compared exactly, which works because the whole numbers here have exact
    // binary forms.
    EXPECT_EQ (getProperty (pathOf ("transpose"), "Value", "MinimumValue").readVariant<double> ("d"), -12.0);
    EXPECT_EQ (getProperty (pathOf ("transpose"), "Value", "MaximumValue").readVariant<double> ("d"), 12.0);
    EXPECT_EQ (getProperty (pathOf ("transpose"), "Value", "MinimumIncrement").readVariant<double> ("d"), 1.0);
    EXPECT_EQ (getProperty (pathOf ("transpose"), "Value", "CurrentValue").readVariant<double> ("d"), 0.0);
    EXPECT_EQ (getProperty (pathOf ("transpose"), "Value", "Text").readStringVariant(), "0");

    // Sends a standard property Set whose variant holds a double, and returns the reply so that
    // the caller can check it for an error. The effect is then read from the slider itself.
    auto setTo = [this] (double value)
    {
        return call (pathOf ("transpose"), "org.freedesktop.DBus.Properties", "Set", atspitest::BusClient::with ("ssv", "org.a11y.atspi.Value", "CurrentValue", "d", value));
    };

    EXPECT_FALSE (setTo (5.0).isError());
    EXPECT_EQ (transpose.getValue(), 5.0);
    EXPECT_EQ (getProperty (pathOf ("transpose"), "Value", "CurrentValue").readVariant<double> ("d"), 5.0);

    // As a typed value: clamped to the range and snapped to the interval.
    EXPECT_FALSE (setTo (1.0e9).isError());
    EXPECT_EQ (transpose.getValue(), 12.0);
    // The interval is 1, counted from -12: -3.4 lies 8.6 steps above the minimum, which rounds to
    // 9 steps and gives -3.
    EXPECT_FALSE (setTo (-3.4).isError());
    EXPECT_EQ (transpose.getValue(), -3.0);

    EXPECT_EQ (getProperty (pathOf ("progress"), "Value", "CurrentValue").readVariant<double> ("d"), 0.25);
}

TEST_F (ServedWindow, AnEditorsTextIsReadByCharacterWordAndLine)
{
    // The offsets below are counted in this string: "Piano" is 0 to 4, "keys" 6 to 9, the newline
    // 10 and "second line" 11 to 21, 22 characters in all. It is plain ASCII, so size() in bytes
    // equals the character count.
    const std::string text = "Piano keys\nsecond line";

    EXPECT_EQ (getProperty (pathOf ("notes"), "Text", "CharacterCount").readVariant<int> ("i"), (int) text.size());
    // An end of -1 stands for the end of the text. Otherwise the end is exclusive, so 6 to 10
    // below gives the four letters of "keys".
    EXPECT_EQ (callOn ("notes", "Text", "GetText", "ii", 0, -1).readString(), text);
    EXPECT_EQ (callOn ("notes", "Text", "GetText", "ii", 6, 10).readString(), "keys");
    EXPECT_EQ (callOn ("notes", "Text", "GetCharacterAtOffset", "i", 1).readInt(), (int) 'i');

    // Offset 7 is inside "keys". The word runs from its own start to the start of the next one, so
    // the newline belongs to it and the range is 6 to 11.
    auto word = callOn ("notes", "Text", "GetTextAtOffset", "iu", 7, 1u);
    EXPECT_EQ (word.readString(), "keys\n");
    EXPECT_EQ (word.readInt(), 6);
    EXPECT_EQ (word.readInt(), 11);

    // GetStringAtOffset and the older calls number their units differently: a line is 3 here but 5
    // in GetTextBeforeOffset below. The last line has no newline after it and ends at the text's
    // end, 22.
    auto line = callOn ("notes", "Text", "GetStringAtOffset", "iu", 14, 3u);
    EXPECT_EQ (line.readString(), "second line");
    EXPECT_EQ (line.readInt(), 11);
    EXPECT_EQ (line.readInt(), 22);

    // Offset 14 is in the second line, so the text before it is the whole first line with its
    // newline, not the start of the line that holds the offset.
    auto before = callOn ("notes", "Text", "GetTextBeforeOffset", "iu", 14, 5u);
    EXPECT_EQ (before.readString(), "Piano keys\n");

    // The caret and the selection are set on the editor directly and read over the bus, so the
    // server has to answer with the widget's present state.
    notes.setCaretPosition (3);
    EXPECT_EQ (getProperty (pathOf ("notes"), "Text", "CaretOffset").readVariant<int> ("i"), 3);

    notes.setHighlightedRegion ({ 6, 10 });
    EXPECT_EQ (callOn ("notes", "Text", "GetNSelections").readInt(), 1);
    auto selection = callOn ("notes", "Text", "GetSelection", "i", 0);
    EXPECT_EQ (selection.readInt(), 6);
    EXPECT_EQ (selection.readInt(), 10);
    // A client's request to change the selection is answered with false, even though selection 0
    // exists at this moment.
    EXPECT_FALSE (callOn ("notes", "Text", "SetSelection", "iii", 0, 0, 2).readBool());

    // The label offers its text through the same interface as the editor, although it is not being
    // edited.
    EXPECT_EQ (callOn ("rate", "Text", "GetText", "ii", 0, -1).readString(), "Sample rate");
}

TEST_F (ServedWindow, WhereEachCharacterIsAndWhichIsAtAPoint)
{
    auto& handler = handlerOf ("notes");

    for (std::uint32_t type : { 0u, 1u, 2u })
    {
        // Characters 0 and 4 are in the first line and 12 is the "e" of "second", so positions on
        // both lines are tried.
        for (int i : { 0, 4, 12 })
        {
            SCOPED_TRACE (testing::Message() << "character " << i << ", type " << type);
            const auto expected = quillory::atspi::textRangeExtents (handler, i, i + 1, (CoordinateType) type);
            // An empty rectangle would equal another empty one and pass the comparison below, and
            // its centre would not lie on the character.
            EXPECT_FALSE (expected.isEmpty());
            EXPECT_EQ (callOn ("notes", "Text", "GetCharacterExtents", "iu", i, type).readFourInts(), expected);

            const auto centre = expected.getCentre();
            // Goes back from place to offset: the centre of the character's box must give the
            // character itself, not the one after it.
            EXPECT_EQ (callOn ("notes", "Text", "GetOffsetAtPoint", "iiu", centre.x, centre.y, type).readInt(), i);
        }

        EXPECT_EQ (callOn ("notes", "Text", "GetRangeExtents", "iiu", 0, 5, type).readFourInts(), quillory::atspi::textRangeExtents (handler, 0, 5, (CoordinateType) type));
    }
}

TEST_F (ServedWindow, APasswordsTextIsOnlyEverBullets)
{
    EXPECT_EQ (callOn ("password", "Accessible", "GetRole").readUint(), (std::uint32_t) quillory::atspi::Role::passwordText);
    EXPECT_EQ (callOn ("password", "Text", "GetText", "ii", 0, -1).readString(), hiddenPassword);
    // The character comes as a code point in one integer, so it is the bullet's 0x2022 and not the
    // first byte of its UTF-8 form.
    EXPECT_EQ (callOn ("password", "Text", "GetCharacterAtOffset", "i", 0).readInt(), 0x2022);

    // Asking by word or by line gives the same six bullets as asking for the whole text, so the
    // units show nothing of where words in the password would begin or end.
    auto word = callOn ("password", "Text", "GetTextAtOffset", "iu", 2, 1u);
    EXPECT_EQ (word.readString(), hiddenPassword);

    auto line = callOn ("password", "Text", "GetStringAtOffset", "iu", 0, 3u);
    EXPECT_EQ (line.readString(), hiddenPassword);
}

TEST_F (ServedWindow, TheCacheIsEmptyAndEveryPropertyOfAnInterfaceIsThere)
{
    auto items = call (quillory::atspi::cachePath, "org.a11y.atspi.Cache", "GetItems");
    ASSERT_FALSE (items.isError()) << items.errorName();

    auto all = call (pathOf ("transpose"), "org.freedesktop.DBus.Properties", "GetAll", atspitest::BusClient::with ("s", "org.a11y.atspi.Value"));
    EXPECT_FALSE (all.isError()) << all.errorName();

    // The variant has the type Name really has, a string, so the refusal comes from the property
    // being read-only and not from a wrong type. The button's text is checked afterwards to show
    // that nothing was written.
    auto readOnly = call (pathOf ("play"), "org.freedesktop.DBus.Properties", "Set", atspitest::BusClient::with ("ssv", "org.a11y.atspi.Accessible", "Name", "s", "Stop"));
    EXPECT_EQ (readOnly.errorName(), SD_BUS_ERROR_PROPERTY_READ_ONLY);
    EXPECT_EQ (play.getButtonText(), "Play");
}

TEST_F (ServedWindow, AnObjectThatHasGoneIsDefunctAndAnsweredWithAnErrorAndTheRestGoOn)
{
    // The test owns the button so that it can destroy it midway; the window keeps just a plain
    // pointer, which the component's destructor takes out of the window. The lower-case name
    // differs from the text "Stop" and is what the search below looks for.
    auto stop = std::make_unique<juce::TextButton> ("Stop");
    stop->setName ("stop");
    window.addAndMakeVisible (*stop);
    stop->setBounds (260, 10, 100, 28);

    std::string path;

    // The path has to be found while the button is alive. It is kept as a string, so it can still
    // be called once the component behind it is gone.
    for (const auto& child : call (pathOf ("window"), "org.a11y.atspi.Accessible", "GetChildren").readReferences())
        if (getProperty (child.path, "Accessible", "AccessibleId").readStringVariant() == "stop")
            path = child.path;

    ASSERT_FALSE (path.empty());
    // Shows that the path works before the button goes. Without this the errors expected below
    // could come from a path that was never right.
    EXPECT_EQ (call (path, "org.a11y.atspi.Accessible", "GetRole").readUint(), (std::uint32_t) quillory::atspi::Role::pushButton);

    stop = nullptr;

    using atspitest::BusClient;
    // The calls cover reading, listing children, geometry, doing an action and getting a property,
    // so that no way to the destroyed component is left that would touch it instead of giving an
    // error.
    const std::tuple<const char*, const char*, BusClient::Arguments> calls[] = {
        { "org.a11y.atspi.Accessible", "GetRole", {} },
        { "org.a11y.atspi.Accessible", "GetChildren", {} },
        { "org.a11y.atspi.Component", "GetExtents", BusClient::with ("u", 0u) },
        { "org.a11y.atspi.Action", "DoAction", BusClient::with ("i", 0) },
        { "org.freedesktop.DBus.Properties", "Get", BusClient::with ("ss", "org.a11y.atspi.Action", "NActions") },
    };

    // Only its Accessible interface is left, and that only to say it is defunct.
    for (const auto& [interface, member, arguments] : calls)
        EXPECT_TRUE (call (path, interface, member, arguments).isError()) << interface << "." << member;

    // What a screen reader still holding it (its last focus) asks: it is defunct, with no
    // parent and no name, as GTK's gone objects are.
    auto states = call (path, "org.a11y.atspi.Accessible", "GetState").readUints();
    // Both words are read by index below, so a reply of another length has to stop the test first.
    ASSERT_EQ (states.size(), 2u);
    const quillory::atspi::StateSet defunct { quillory::atspi::State::defunct };
    // The words are compared whole, so defunct must be the single state: one left over from the
    // living button, such as enabled or visible, would fail here.
    EXPECT_EQ (states[0], defunct.lowWord());
    EXPECT_EQ (states[1], defunct.highWord());
    EXPECT_EQ (getProperty (path, "Accessible", "Parent").readReferenceVariant().path, quillory::atspi::nullPath);
    EXPECT_EQ (getProperty (path, "Accessible", "Name").readStringVariant(), "");

    // A living widget is asked last, to show that calls to the gone one have not stopped the
    // server from answering for others.
    EXPECT_EQ (callOn ("play", "Accessible", "GetRole").readUint(), (std::uint32_t) quillory::atspi::Role::pushButton);
}
