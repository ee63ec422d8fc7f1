#include "runner/shell.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <vector>

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "core/engine/output_lines.h"
#include "boxes/progress.h"
#include "boxes/question_box.h"

namespace quorvel {

namespace {

constexpr long kBusyCursorAfterMs = 100;
constexpr long kProgressAfterMs = 1000;
constexpr int kTickMs = 100;
// How often a wait without a process to watch looks whether it is over.
constexpr int kWaitTickMs = 20;

// Calls `onReady` whenever a descriptor has something to read (or, with
// `forWriting`, room to write), from the event loop, until it goes.
class FdWatch : public wxEventLoopSourceHandler {
 public:
  FdWatch(int fd, std::function<void()> onReady, bool forWriting = false) : onReady_(std::move(onReady)) {
    if (fd >= 0)
      source_.reset(wxEventLoopBase::AddSourceForFD(
          fd, this, (forWriting ? wxEVENT_SOURCE_OUTPUT : wxEVENT_SOURCE_INPUT) | wxEVENT_SOURCE_EXCEPTION));
  }
  FdWatch(const FdWatch&) = delete;
  FdWatch& operator=(const FdWatch&) = delete;
  // The descriptor is closed or done with.
  void Forget() { source_.reset(); }

  void OnReadWaiting() override { onReady_(); }
  void OnWriteWaiting() override { onReady_(); }
  void OnExceptionWaiting() override { onReady_(); }

 private:
  std::function<void()> onReady_;
  std::unique_ptr<wxEventLoopSource> source_;
};

// Keeps every click and key from every window of the program while a
// command runs, except the one window that may take them (the running
// window, a question box). GTK itself sends the input elsewhere (a grab), so
// no control changes its state either: a radio button clicked meanwhile
// stays as it was, and what the window shows stays what the next command
// sends. Events handed to wx directly are kept out by the filter. Unlike
// disabling every window, neither restyles the window.
//
// GTK tells every widget of a window group when a grab starts or ends,
// asking the X server where the pointer is on the way: for the main
// window's hundreds of widgets, two milliseconds a command. So where it
// can, the grab is taken by a window of its own, alone in a group of its
// own, and the program's windows join that group for the wait and leave it
// before the grab ends: their input goes to the grab all the same, and no
// widget is told. Where a window holds a grab already (a modal box open when
// the command starts, or the wait of another command), taking it out of its
// group would end its grab; then the grab is taken in the common group, over
// the others.
//
// The keys that end the program (Alt+X, Ctrl+Q) are not lost meanwhile: they
// are held and handed to the window they were meant for once the wait is
// over. Without that, a user who ends the program right as its window shows
// (while the start-up probe runs) would find the key ignored. With
// `holdAll` (a command the user did not ask for), every click and key is
// held so, in its order.
class InputBlocker : public wxEventFilter {
 public:
  explicit InputBlocker(bool holdAll = false) : holdAll_(holdAll) {
    GtkWidget* shared = SharedSink();
    GList* toplevels = gtk_window_list_toplevels();
    bool grabbed = gtk_widget_has_grab(shared);
    for (GList* item = toplevels; item && !grabbed; item = item->next)
      grabbed = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(item->data))) != nullptr;
    if (grabbed) {
      sink_ = GTK_WIDGET(g_object_ref_sink(gtk_invisible_new()));
      gtk_widget_show(sink_);
      gtk_grab_add(sink_);
    } else {
      sink_ = GTK_WIDGET(g_object_ref(shared));
      group_ = gtk_window_get_group(GTK_WINDOW(sink_));
      gtk_grab_add(sink_);  // alone in its group: nobody to tell
      for (GList* item = toplevels; item; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        // Popups (tooltips, menus) take no input of their own; a tooltip
        // shown meanwhile is made to belong to its window again, which
        // keeps it in the group until it belongs to another.
        if (GTK_WIDGET(window) == sink_ || gtk_window_get_window_type(window) == GTK_WINDOW_POPUP) continue;
        GtkWindowGroup* own = gtk_window_has_group(window) ? gtk_window_get_group(window) : nullptr;
        if (own) g_object_ref(own);
        moved_.push_back({GTK_WINDOW(g_object_ref(window)), own});
        gtk_window_group_add_window(group_, window);
      }
    }
    g_list_free(toplevels);
    g_signal_connect(sink_, "event", G_CALLBACK(OnInput), this);
    wxEvtHandler::AddFilter(this);
  }
  ~InputBlocker() override {
    wxEvtHandler::RemoveFilter(this);
    Allow(nullptr, false);
    // Windows made meanwhile for one of these (the running window, a box)
    // joined the group with it and leave it as they go.
    for (const Moved& moved : moved_) {
      // Back where it was, unless it went elsewhere meanwhile.
      if (gtk_window_get_group(moved.window) == group_) {
        if (moved.own)
          gtk_window_group_add_window(moved.own, moved.window);
        else
          gtk_window_group_remove_window(group_, moved.window);
      }
      if (moved.own) g_object_unref(moved.own);
      g_object_unref(moved.window);
    }
    gtk_grab_remove(sink_);
    g_signal_handlers_disconnect_by_data(sink_, this);
    if (!group_) gtk_widget_destroy(sink_);
    g_object_unref(sink_);
    for (GdkEvent* key : held_) {
      gdk_event_put(key);
      gdk_event_free(key);
    }
  }
  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

  // The one window input may reach, or none. A shown window gets GTK's
  // input through a grab of its own; a modal box takes its own grab as it
  // is shown. Either joins the group of the window it belongs to, so its
  // grab is taken over the wait's.
  void Allow(wxWindow* window, bool grab) {
    if (granted_) gtk_grab_remove(granted_);
    granted_ = nullptr;
    allowed_ = window;
    if (window && grab && window->GetHandle()) {
      granted_ = window->GetHandle();
      gtk_grab_add(granted_);
    }
  }

  int FilterEvent(wxEvent& event) override {
    const bool input = event.IsCommandEvent() || event.GetEventType() == wxEVT_CLOSE_WINDOW ||
                       dynamic_cast<wxMouseEvent*>(&event) || dynamic_cast<wxKeyEvent*>(&event);
    if (!input) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (allowed_ && window && wxGetTopLevelParent(window) == allowed_) return Event_Skip;
    return Event_Ignore;
  }

 private:
  struct Moved {
    GtkWindow* window;
    GtkWindowGroup* own;  // its own group before the wait; null for the common one
  };

  // The window that takes the grab, alone in its group, made once for the
  // display and kept with it: never shown, but realized, so that it can
  // take the input sent to it.
  static GtkWidget* SharedSink() {
    GObject* display = G_OBJECT(gdk_display_get_default());
    auto* sink = static_cast<GtkWidget*>(g_object_get_data(display, "quorvel-input-sink"));
    if (!sink) {
      sink = gtk_window_new(GTK_WINDOW_POPUP);
      GtkWindowGroup* group = gtk_window_group_new();
      gtk_window_group_add_window(group, GTK_WINDOW(sink));
      g_object_unref(group);  // the window keeps it
      gtk_widget_realize(sink);
      g_object_set_data(display, "quorvel-input-sink", sink);
    }
    return sink;
  }

  // Every click and key the wait takes comes here; the ones to hand on
  // afterwards are kept.
  static gboolean OnInput(GtkWidget*, GdkEvent* event, InputBlocker* self) {
    switch (event->type) {
      case GDK_KEY_PRESS:
      case GDK_KEY_RELEASE:
        if (self->holdAll_ || (event->type == GDK_KEY_PRESS && EndsProgram(event->key)))
          self->held_.push_back(gdk_event_copy(event));
        return TRUE;
      case GDK_BUTTON_PRESS:
      case GDK_2BUTTON_PRESS:
      case GDK_3BUTTON_PRESS:
      case GDK_BUTTON_RELEASE:
      case GDK_SCROLL:
        if (self->holdAll_) self->held_.push_back(gdk_event_copy(event));
        return TRUE;
      default:
        return FALSE;
    }
  }

  static bool EndsProgram(const GdkEventKey& key) {
    const guint modifiers = key.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK);
    const guint letter = gdk_keyval_to_lower(key.keyval);
    return (letter == GDK_KEY_x && modifiers == GDK_MOD1_MASK) ||
           (letter == GDK_KEY_q && modifiers == GDK_CONTROL_MASK);
  }

  bool holdAll_;

  GtkWidget* sink_ = nullptr;
  GtkWindowGroup* group_ = nullptr;  // the sink's group, when the windows joined it
  std::vector<Moved> moved_;
  GtkWidget* granted_ = nullptr;
  wxWindow* allowed_ = nullptr;
  std::vector<GdkEvent*> held_;
};

// What the user sees and can do while the program waits: no input reaches
// the windows, a busy cursor once the wait passes a tenth of a second (it
// costs a few milliseconds to put up and take down), and after a second the
// running window with Stop, which calls `onStop` once.
class Waiting {
 public:
  Waiting(wxWindow* parent, const wxString& shown, std::function<void()> onStop, bool holdInput = false)
      : parent_(parent), shown_(shown), onStop_(std::move(onStop)), blocker_(holdInput) {}

  // Puts up the cursor and the window when their time has come. The window
  // stays away while a box of the run waits for an answer: over the box, as
  // a window manager may stack it, it would hide the box's buttons.
  void Tick() {
    if (!busy_ && clock_.Time() >= kBusyCursorAfterMs) busy_.emplace();
    if (!window_ && clock_.Time() >= kProgressAfterMs) {
      window_ = std::make_unique<CommandProgress>(parent_, shown_, [this] { Stop(); });
      window_->SetToolLine(toolLine_);
      window_->SetAsking(asking_ != nullptr);
    }
    Present();
    if (window_ && !stopped_) window_->SetElapsedSeconds(clock_.Time() / 1000);
  }

  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    onStop_();
    if (window_) window_->MarkStopping();
  }
  bool Stopped() const { return stopped_; }

  // The tool's latest line of progress, for the window now or once it shows.
  void SetToolLine(const wxString& text) {
    toolLine_ = text;
    if (window_) window_->SetToolLine(text);
  }

  // Input goes to `box` alone while it asks, the running window out of its
  // way; with none, to the running window again, back in sight.
  void Asking(wxWindow* box) {
    asking_ = box;
    if (window_) window_->SetAsking(box != nullptr);
    Present();
  }

  ~Waiting() {
    blocker_.Allow(nullptr, false);  // before the running window goes
    if (window_) window_->Hide();
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  // A modal box open over the wait besides the running window: the tool's
  // question, or any other box shown meanwhile.
  wxWindow* OpenBox() const {
    if (asking_) return asking_;
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (dialog && dialog != window_.get() && dialog->IsModal() && dialog->IsShown()) return dialog;
    }
    return nullptr;
  }

  // The running window in sight, with the input, unless a box is open: then
  // the box has the input and the window is hidden until the box has gone.
  void Present() {
    wxWindow* box = OpenBox();
    if (window_ && window_->IsShown() != (box == nullptr)) {
      if (box) {
        window_->Hide();
      } else {
        window_->Show();
        window_->Raise();
      }
    }
    wxWindow* allowed = box ? box : window_.get();
    if (allowed != allowed_) {
      allowed_ = allowed;
      blocker_.Allow(allowed, allowed && allowed == window_.get());
    }
  }

  wxWindow* parent_;
  wxString shown_;
  std::function<void()> onStop_;
  InputBlocker blocker_;
  std::optional<wxBusyCursor> busy_;
  wxStopWatch clock_;
  std::unique_ptr<CommandProgress> window_;
  wxString toolLine_;
  wxWindow* asking_ = nullptr;
  wxWindow* allowed_ = nullptr;  // the one window input reaches
  bool stopped_ = false;
};

// One command's wait: the process's descriptors and deadlines drive it, and
// its questions are put to the user one box at a time.
class CommandWait {
 public:
  CommandWait(ToolHost& host, wxWindow* parent, const wxString& shown,
              std::function<std::optional<std::string>(const ToolQuestion&)> answer, bool holdInput)
      : parent_(parent),
        answer_(std::move(answer)),
        process_(host, {[this](const std::string& line) { waiting_.SetToolLine(DecodeToolText(line)); },
                        [this](const ToolQuestion& question) {
                          // The program's own answer goes without a box.
                          if (answer_)
                            if (const std::optional<std::string> word = answer_(question))
                              return process_.Answer(*word);
                          // Asked from a timer of its own, so that this wait's
                          // ticks go on while the box is open.
                          question_ = question;
                          ask_.StartOnce(1);
                        }}),
        waiting_(
            parent, shown, [this] { process_.Stop(); }, holdInput) {
    ask_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Ask(); });
    tick_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    due_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
  }

  ShellEnd Run(const wxString& line, const std::string& input, bool englishAnswers) {
    ShellEnd end;
    end.startError = process_.Start(line.utf8_string(), input, englishAnswers);
    if (end.startError != 0) return end;
    errorsWatch_ = std::make_unique<FdWatch>(process_.ErrorFd(), [this] { Step(); });
    exitWatch_ = std::make_unique<FdWatch>(process_.ExitFd(), [this] { Step(); });
    tick_.Start(kTickMs);
    Step();
    if (!process_.Ended()) loop_.Run();
    tick_.Stop();
    due_.Stop();
    ask_.Stop();
    errorsWatch_.reset();
    exitWatch_.reset();
    inputWatch_.reset();
    end = process_.Finish();
    end.answers = std::move(answers_);
    if (waiting_.Stopped()) end.stopped = true;
    return end;
  }

 private:
  void Step() {
    process_.Step();
    // The tool closed its standard error: nothing more to watch there.
    if (errorsWatch_ && process_.ErrorFd() < 0) errorsWatch_->Forget();
    // Standard input that waits for room is written as the tool reads.
    if (process_.InputFd() != inputWatched_) {
      inputWatched_ = process_.InputFd();
      if (inputWatch_) inputWatch_->Forget();
      if (inputWatched_ >= 0)
        inputWatch_ = std::make_unique<FdWatch>(
            inputWatched_, [this] { Step(); }, true);
    }
    if (process_.Ended()) {
      // A question the tool can no longer take closes; the wait ends once
      // its box has gone (its own loop is the running one meanwhile).
      if (box_)
        box_->EndModal(wxID_NONE);
      else if (loop_.IsRunning())
        loop_.Exit();
      return;
    }
    const int due = process_.NextDueMs();
    if (due >= 0) due_.StartOnce(std::max(1, due));
  }

  void OnTick() {
    waiting_.Tick();
    Step();
  }

  void Ask() {
    if (!question_ || process_.Ended() || process_.Stopped()) return;
    const ToolQuestion question = *question_;
    question_.reset();
    QuestionBox box(parent_, question);
    box_ = &box;
    waiting_.Asking(&box);
    const int answer = box.ShowModal();
    box_ = nullptr;
    waiting_.Asking(nullptr);
    if (process_.Ended()) {
      if (loop_.IsRunning()) loop_.Exit();
      return;
    }
    for (std::size_t i = 0; i < question.answers.size(); ++i)
      if (answer == QuestionBox::AnswerId(i)) {
        answers_.push_back({question.text, i, question.answers[i]});
        return process_.Answer(question.answers[i]);
      }
    waiting_.Stop();  // Escape or the close box
  }

  wxWindow* parent_;
  std::vector<GivenAnswer> answers_;
  std::function<std::optional<std::string>(const ToolQuestion&)> answer_;
  ToolProcess process_;
  Waiting waiting_;
  wxGUIEventLoop loop_;
  std::unique_ptr<FdWatch> errorsWatch_, exitWatch_, inputWatch_;
  int inputWatched_ = -1;
  wxTimer tick_, due_, ask_;
  std::optional<ToolQuestion> question_;
  QuestionBox* box_ = nullptr;
};

}  // namespace

ShellEnd ShellCall(ToolHost& host, const wxString& line, const wxString& shown, wxWindow* parent,
                   const std::string& input, bool englishAnswers,
                   const std::function<std::optional<std::string>(const ToolQuestion&)>& answer, bool holdInput) {
  return CommandWait(host, parent, shown, answer, holdInput).Run(line, input, englishAnswers);
}

bool WaitWithProgress(wxWindow* parent, const wxString& shown, const std::function<bool()>& done,
                      const std::function<void()>& stop) {
  Waiting waiting(parent, shown, stop);
  wxGUIEventLoop loop;
  wxTimer tick;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (done()) {
      if (loop.IsRunning()) loop.Exit();
      return;
    }
    waiting.Tick();
  });
  tick.Start(kWaitTickMs);
  if (!done()) loop.Run();
  tick.Stop();
  return waiting.Stopped();
}

}  // namespace quorvel
