// present: a step-by-step view laid over the whole window in large type, for a
// class: the view, the step in words and the source (watch.css, .presenting).
// #present and the key f (outside text fields and the terminal) switch it on and
// off; while it is on, the keys a presenter's remote sends step and play: the
// arrows and Page Up/Down one step back or forward, space plays or pauses, Esc
// returns. Covering the window is the style sheet's work; the browser's full
// screen is asked for as well where it is allowed, and nothing depends on it.

import { element } from './dom.js';

let open = null;        // the container whose view can be presented (the last one opened)
let presenting = null;  // { container, button, focus } while presenting

const FORWARD = new Set(['ArrowRight', 'ArrowDown', 'PageDown']);
const BACK = new Set(['ArrowLeft', 'ArrowUp', 'PageUp']);
const typingIn = (target) => target instanceof Element && target.closest('input, textarea, select, [contenteditable], #console');

function enter(container, button) {
  presenting = { container, button, focus: document.activeElement };
  container.classList.add('presenting');
  document.documentElement.classList.add('presenting-page');
  button.setAttribute('aria-pressed', 'true');
  const root = container.querySelector('.watch');
  if (root) root.focus({ preventScroll: true });
  if (document.fullscreenEnabled && !document.fullscreenElement && container.requestFullscreen)
    container.requestFullscreen().catch(() => {});
}

function leave() {
  if (!presenting) return;
  const { container, button, focus } = presenting;
  presenting = null;
  container.classList.remove('presenting');
  document.documentElement.classList.remove('presenting-page');
  button.setAttribute('aria-pressed', 'false');
  if (document.fullscreenElement === container) document.exitFullscreen().catch(() => {});
  (focus && focus.isConnected ? focus : button).focus({ preventScroll: true });
}

function toggle(container, button) {
  if (presenting) leave();
  else enter(container, button);
}

// The #present button of the view in `container`, which is the part presented.
export function presentButton(container) {
  if (presenting && presenting.container === container) leave();
  open = { container, button: null };
  const button = element('button', { id: 'present', type: 'button', 'aria-pressed': 'false',
    title: 'Present: the view over the whole window (f); Esc returns' }, 'Present');
  open.button = button;
  button.addEventListener('click', () => toggle(container, button));
  return button;
}

const click = (selector) => {
  const control = presenting.container.querySelector(selector);
  if (control && !control.disabled) control.click();
};

// Capture: while presenting, these keys are the presenter's, not the view's
// own handler's (which would step a second time).
document.addEventListener('keydown', (event) => {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  if (!presenting) {
    if ((event.key === 'f' || event.key === 'F') && !typingIn(event.target) && open && open.container.isConnected &&
        !open.container.hidden && open.button.isConnected) {
      event.preventDefault();
      enter(open.container, open.button);
    }
    return;
  }
  if (event.key === 'Escape') leave();
  else if (typingIn(event.target)) return;
  else if (event.key === 'f' || event.key === 'F') leave();
  else if (FORWARD.has(event.key)) click('#step-forward');
  else if (BACK.has(event.key)) click('#step-back');
  else if (event.key === ' ') click('#play');
  else return;
  event.preventDefault();
  event.stopPropagation();
}, true);

// The browser's own way out of full screen (its Esc) ends presenting too.
document.addEventListener('fullscreenchange', () => {
  if (presenting && document.fullscreenElement !== presenting.container) leave();
});
