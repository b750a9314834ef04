// The trainer's console: the lists follow what the class does without a
// reload, and the search narrows them as the trainer types. Without this
// script the page still works by its plain forms.
(function () {
  'use strict';
  var search = document.getElementById('q');
  var tables = document.getElementById('tables');
  var status = document.getElementById('refresh-status');
  if (!search || !tables) {
    return;
  }
  var shown = tables.innerHTML;
  var typing = null;

  function query() {
    return search.value.trim();
  }

  // Forms outside the lists carry the search along, so their answer shows
  // the same rows.
  function carrySearch() {
    var hidden = document.querySelectorAll('form.keeps-search input[name="q"]');
    for (var i = 0; i < hidden.length; i++) {
      hidden[i].value = query();
    }
  }

  function refresh() {
    var asked = query();
    fetch('/console/tables?q=' + encodeURIComponent(asked), { credentials: 'same-origin', cache: 'no-store' })
      .then(function (answer) {
        if (answer.status === 401 || answer.status === 403) {
          window.location.href = '/console';
          return null;
        }
        return answer.ok ? answer.text() : null;
      })
      .then(function (html) {
        if (html === null || asked !== query()) {
          return;
        }
        // Replacing unchanged rows would take a button from under the mouse.
        if (html !== shown) {
          tables.innerHTML = html;
          shown = html;
        }
        status.textContent = '已于 ' + new Date().toLocaleTimeString('zh-CN', { hour12: false }) + ' 刷新';
      })
      .catch(function () {
        status.textContent = '刷新失败，稍后自动重试';
      });
  }

  search.addEventListener('input', function () {
    carrySearch();
    window.clearTimeout(typing);
    typing = window.setTimeout(function () {
      window.history.replaceState(null, '', query() ? '/console?q=' + encodeURIComponent(query()) : '/console');
      refresh();
    }, 250);
  });
  window.setInterval(refresh, 3000);

  var reset = document.getElementById('reset');
  if (reset) {
    reset.addEventListener('submit', function (event) {
      if (!window.confirm('确定将沙箱重置为初始数据吗？全班的申报、缴款和完税证明都将清除。')) {
        event.preventDefault();
      }
    });
  }
})();
