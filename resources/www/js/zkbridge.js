// The pages' side of the client bridge: actions go to the client's plug-in; the client answers
// by calling the page's functions (getConfig, getClientInfo, getSearchStockInfo, callbacks).
(function () {
  function call(action, args, options) {
    if (!window.nativeBridge) {
      document.documentElement.setAttribute('data-bridge', 'none');
      return;
    }
    window.nativeBridge.exec('VantorFrame', action, args || [], options || {});
  }
  function text(id, value) {
    var el = document.getElementById(id);
    if (el) el.textContent = value;
  }
  window.zk = {
    call: call,
    text: text,
    params: function () {
      var out = {};
      location.search.replace(/^\?/, '').split('&').forEach(function (p) {
        var at = p.indexOf('=');
        if (at > 0) out[decodeURIComponent(p.slice(0, at))] = decodeURIComponent(p.slice(at + 1));
      });
      return out;
    },
    search: function (market, query) {
      call('queryStockInfo', [market + ',' + query, 'zkShowStocks']);
    },
    // A link's click handler that opens the client's function page instead of following it.
    forward: function (main, fn) {
      return function (e) {
        e.preventDefault();
        call('forward', [{main_id: main, function_id: fn}]);
      };
    }
  };
  window.getClientInfo = function (value) { text('client', value); };
  window.getConfig = function (config) {
    var el = document.getElementById('config');
    if (!el) return;
    el.textContent = '';
    Object.keys(config).forEach(function (k) {
      var row = document.createElement('li');
      row.textContent = k + ': ' + config[k];
      el.appendChild(row);
    });
  };
  window.zkShowStocks = window.getSearchStockInfo = function (list) {
    var el = document.getElementById('stocks');
    if (!el) return;
    el.textContent = '';
    list.forEach(function (s) {
      var row = document.createElement('li');
      var link = document.createElement('a');
      link.href = 'zkpage://open?operation=trend&code=' + encodeURIComponent(s.stock_code) +
          '&markettype=' + s.stock_type;
      link.textContent = s.stock_name + ' ' + s.stock_code;
      row.appendChild(link);
      el.appendChild(row);
    });
    if (!list.length) el.textContent = '无匹配证券';
  };
})();
