#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// "The document changed": one notification that every view of a document
// listens to, so that no view has to know which other views to refresh.
// Listeners are called in the order they subscribed. A batch gathers the
// notifications of one command into one, sent when its outermost batch ends.
class TChangeSignal {
  struct TListener {
    std::uint64_t Id;
    std::function<void()> Call;
  };
  struct TState {
    std::vector<TListener> Listeners;
    std::uint64_t NextId = 1;
    int BatchDepth = 0;
    bool Pending = false;
  };

public:
  // Listens for as long as it lives (or until Reset); the signal may go
  // first, the subscription then does nothing.
  class TSubscription {
  public:
    TSubscription() = default;
    ~TSubscription() { Reset(); }
    TSubscription(TSubscription &&other) noexcept
        : State(std::move(other.State)), Id(std::exchange(other.Id, 0)) {}
    TSubscription &operator=(TSubscription &&other) noexcept {
      if (this != &other) {
        Reset();
        State = std::move(other.State);
        Id = std::exchange(other.Id, 0);
      }
      return *this;
    }
    TSubscription(const TSubscription &) = delete;
    TSubscription &operator=(const TSubscription &) = delete;

    void Reset() {
      if (const std::shared_ptr<TState> state = State.lock())
        std::erase_if(state->Listeners, [this](const TListener &l) { return l.Id == Id; });
      State.reset();
      Id = 0;
    }

  private:
    friend class TChangeSignal;
    TSubscription(std::weak_ptr<TState> state, std::uint64_t id) : State(std::move(state)), Id(id) {}
    std::weak_ptr<TState> State;
    std::uint64_t Id = 0;
  };

  // Holds the notifications back while it lives; the outermost batch sends
  // one when any arrived, also when the command ends by an exception.
  class TBatch {
  public:
    explicit TBatch(TChangeSignal &signal) : Signal(signal) { ++Signal.State->BatchDepth; }
    ~TBatch() {
      if (--Signal.State->BatchDepth == 0 && Signal.State->Pending) {
        // Listeners only show the document; one that fails must not end
        // the program from a destructor.
        try {
          Signal.Emit();
        } catch (...) {
        }
      }
    }
    TBatch(const TBatch &) = delete;
    TBatch &operator=(const TBatch &) = delete;

  private:
    TChangeSignal &Signal;
  };

  TChangeSignal() = default;
  TChangeSignal(const TChangeSignal &) = delete;
  TChangeSignal &operator=(const TChangeSignal &) = delete;

  [[nodiscard]] TSubscription Subscribe(std::function<void()> listener) {
    const std::uint64_t id = State->NextId++;
    State->Listeners.push_back({id, std::move(listener)});
    return TSubscription(State, id);
  }

  // Calls every listener, or, inside a batch, once when it ends. A listener
  // may subscribe or unsubscribe others while it runs: those that were
  // subscribed when the call began and still are get it.
  void Emit() {
    if (State->BatchDepth > 0) {
      State->Pending = true;
      return;
    }
    State->Pending = false;
    const std::shared_ptr<TState> state = State;
    std::vector<std::uint64_t> ids;
    ids.reserve(state->Listeners.size());
    for (const TListener &listener : state->Listeners)
      ids.push_back(listener.Id);
    for (const std::uint64_t id : ids) {
      const auto found = std::find_if(state->Listeners.begin(), state->Listeners.end(),
                                      [id](const TListener &l) { return l.Id == id; });
      if (found == state->Listeners.end())
        continue;
      // A copy: the listener may unsubscribe itself while it runs.
      const std::function<void()> call = found->Call;
      call();
    }
  }

private:
  std::shared_ptr<TState> State = std::make_shared<TState>();
};
